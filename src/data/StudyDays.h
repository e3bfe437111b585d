#pragma once

#include <QString>

#include <optional>

namespace data {

class Database;

// The most study days a term can have: the reports window's boxes take
// three digits.
constexpr int kMaxStudyDays = 999;

// The study days of the two terms, as the reports window keeps them in the
// working database's Ayam table: 0 to kMaxStudyDays each.
struct StudyDays
{
    int term1 = 1;
    int term2 = 1;
    qint64 total() const { return qint64(term1) + term2; }
    bool inRange() const
    {
        return term1 >= 0 && term1 <= kMaxStudyDays && term2 >= 0 && term2 <= kMaxStudyDays;
    }
};

// Told when saved study days lie outside 0 to kMaxStudyDays (a damaged Ayam row).
QString daysOutOfRangeMessage(qint64 term1, qint64 term2);

// Told while no study days were saved: no ratio is worked out on a guess.
QString noStudyDaysMessage();

// The first row of Ayam; nothing when no study days were saved (an empty
// table, or a row missing a term's days). Days out of range are refused with
// UserError(daysOutOfRangeMessage()).
std::optional<StudyDays> readStudyDays(const Database &working);

// Edits the first row of Ayam, or adds one when there is none; All_F is the sum.
void saveStudyDays(Database &working, const StudyDays &days);

// numerator / denominator rounded to a whole number, halves to the even one;
// the one rounding of every ratio the program shows. denominator > 0.
qint64 roundHalfEven(qint64 numerator, qint64 denominator);

// days / studyDays in per cent, rounded to `places` decimals with halves to
// the even digit, computed on whole numbers so no binary near-miss decides a
// rounding. Nothing when there are no study days.
std::optional<double> absenceRatio(qint64 days, qint64 studyDays, int places = 3);

} // namespace data

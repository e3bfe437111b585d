#pragma once

#include <QStringList>

#include <optional>

namespace data {
class Database;
}

namespace reports {

// Study days of the two terms as the reports use them: 0 to 999 each.
struct StudyDays
{
    int term1 = 1;
    int term2 = 1;
    qint64 total() const { return qint64(term1) + term2; }
    bool inRange() const { return term1 >= 0 && term1 <= 999 && term2 >= 0 && term2 <= 999; }
};

// Told when saved study days lie outside 0 to 999 (a damaged Ayam row).
QString daysOutOfRangeMessage(qint64 term1, qint64 term2);

// What the reports window lists, from the working database.
QStringList gradeNames(const data::Database &working);
QStringList sectionNames(const data::Database &working, const QString &grade);

// Told while no study days were saved: no ratio is worked out on a guess.
QString noStudyDaysMessage();

// The first row of Ayam; nothing when no study days were saved (an empty
// table, or a row missing a term's days). Days outside 0 to 999 are refused
// with ReportError(daysOutOfRangeMessage()).
std::optional<StudyDays> readStudyDays(const data::Database &working);

// Edits the first row of Ayam, or adds one when there is none; All_F is the sum.
void saveStudyDays(data::Database &working, const StudyDays &days);

} // namespace reports

#pragma once

#include "ArabicSearch.h"

#include "data/Dates.h"
#include "data/RecordStore.h"
#include "data/StudyDays.h"
#include "reports/ReportRequest.h"

#include <QList>
#include <QString>

#include <array>
#include <optional>

namespace data {
class Database;
}

namespace followup {

using data::HijriDate;

// The card's records are the school's own: one kind and one excuse type.
using CardKind = data::RecordKind;
using data::Excuse;

// One absence or lateness record of the student.
struct CardRecord
{
    CardKind kind = CardKind::Absence;
    std::optional<HijriDate> date;
    int term = 0; // 1 or 2 as stored; 0 when empty
    Excuse excuse = Excuse::Other;
    QString reason;    // reason of an unexcused record (from its code), or the free reason of an
                       // excused lateness
    QString remark;    // remark of an excused absence
    qint64 serial = 0; // mosalsal
};

// Counts of records: excused, unexcused and all (all also counts a record of
// another kind value).
struct CardCount
{
    int excused = 0;
    int unexcused = 0;
    int all = 0;
};

// Counts by term: [0] the year, [1] term 1, [2] term 2. A record of another
// term counts in the year only.
using TermCounts = std::array<CardCount, 3>;

// The study days of the two terms, as the reports window keeps them.
using CardDays = data::StudyDays;

struct StudentCard
{
    StudentEntry student;
    QList<CardRecord> absences; // by term, then date (undated last), then serial
    QList<CardRecord> latenesses;
    TermCounts absence;
    TermCounts lateness;
    std::optional<CardDays> days; // nothing when the working database holds none
};

// "بعذر", "بدون عذر" or "غير محدد" (a kind value that is neither).
QString excuseText(Excuse excuse);

// The reason texts by code; a code outside the list reads as its number.
QString absenceReasonText(const QVariant &code);
QString latenessReasonText(const QVariant &code);

// Reads every absence and lateness record of one student from the school
// database. Throws data::DbError.
StudentCard loadCard(const data::Database &school, const StudentEntry &student);

// days / studyDays in per cent, rounded to 3 places with halves to the even
// digit; nothing when there are no study days.
using data::absenceRatio;

// The ratio as the card shows it ("12.5%"), or "—" when there is none.
QString ratioText(const std::optional<double> &ratio);

// The card's ratios: [0] year, [1] term 1, [2] term 2.
std::array<std::optional<double>, 3> cardRatios(const StudentCard &card);

// The card's title.
QString cardTitle();

// Writes the card into the working database's card tables (Bitaqa, one row;
// BitaqaSjl, one row per record) in one transaction; returns the card's
// title. Throws data::DbError.
reports::BuiltReport writeCardTables(data::Database &working, const StudentCard &card);

// The card as the list of reports runs it: the records of the request's
// student (by number) read from the school's database of the source's
// session. A number no enrolled student has is refused (data::UserError).
reports::BuiltReport buildCard(const reports::ReportSource &source,
                               const reports::ReportRequest &request);

} // namespace followup

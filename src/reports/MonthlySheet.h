#pragma once

#include "ReportRequest.h"

#include "data/SchoolFacts.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <optional>

namespace data {
class Database;
}

namespace reports {

// A monthly sheet lists either absence or lateness.
using SheetKind = data::RecordKind;

// GhyabSHR holds the days of a student's records in d1..d31; records beyond
// the last day field are counted in dmore.
inline constexpr int kSheetDayFields = 31;

// The month typed for a monthly sheet: exactly one of "1" ... "12", with no
// blank, sign or leading zero.
std::optional<int> parseSheetMonth(const QString &answer);

// The sheet's title: month text, school year, grade and section.
QString monthlySheetTitle(SheetKind kind, int month, const QString &schoolYear,
                          const QString &grade, const QString &section);

// One student of a section, as the sheets list them.
struct SheetStudent
{
    QString numberh;
    QVariant fullName; // null when the working copy has no full name
};

// The students of a section from sqr2, in the query's order.
QList<SheetStudent> sectionStudents(const data::Database &working, const QString &grade,
                                    const QString &section);

// Empties GhyabSHR and fills it for one section and month from Ghyab
// (absence) or Takhir (lateness), all in one transaction. Returns the title
// and the number of students written. Throws data::DbError.
BuiltReport buildMonthlySheet(data::Database &working, SheetKind kind, int month,
                              const QString &grade, const QString &section);

// The sheet as the list of reports runs it: the request's kind, month and
// section.
BuiltReport buildMonthly(const ReportSource &source, const ReportRequest &request);

} // namespace reports

#pragma once

#include "StudentCard.h"

#include "reports/ReportRequest.h"

#include <QList>
#include <QString>
#include <QVariantList>

#include <optional>

namespace data {
class Database;
}

namespace followup {

// When a student is warned: unexcused absence days reaching the threshold
// in one term, or absence on that many consecutive school days. School days
// are the dates on which any absence record of the school falls, so
// holidays and weekends never break a run.
using reports::WarningRules;

// Which students: the whole school, a whole grade or one section, names as
// the reports window lists them.
using WarningScope = reports::ReportScope;

struct Warning
{
    QString number;
    QString name;
    QString grade;
    QString section;
    int unexcused1 = 0; // unexcused absence days of term 1
    int unexcused2 = 0;
    int longestRun = 0; // most consecutive school days absent
    std::optional<HijriDate> runFrom;
    std::optional<HijriDate> runTo;
    bool byThreshold = false;
    bool byRun = false;
};

// The longest run of consecutive indices in a sorted list without repeats,
// as (length, first index); (0, -1) for an empty list.
std::pair<int, qsizetype> longestRun(const QList<qsizetype> &sortedIndices);

// The enrolled students of the scope in grade, section and sheet order, with
// their number, name, grade and section. Throws data::DbError.
QList<Warning> scopeStudents(const data::Database &working, const WarningScope &scope);

// What limits a query of Ghyab ("... WHERE numberh IS NOT NULL") to the
// scope's records where that is cheaper than reading them all: an
// " AND ..." to append, or nothing.
QString scopeRecordCondition(const WarningScope &scope, QVariantList &values);

// The students of the scope that meet a rule, from the working database as
// the entry left it (the enrolled students and the dated copies of the
// absence records). Ordered by grade, section, then the sheets' order.
// Records without a whole date count towards the threshold but play no part
// in runs. Throws data::DbError.
QList<Warning> findWarnings(const data::Database &working, const WarningRules &rules,
                            const WarningScope &scope);

// "غياب بدون عذر" and/or "غياب متصل", joined with " + ".
QString warningReason(const Warning &warning);

// The title line of the list for a scope.
QString warningTitle(const WarningScope &scope);

// Empties and fills Endhar and EndharShart for the list, in one
// transaction; returns the list's title. Throws data::DbError.
reports::BuiltReport writeWarningTables(data::Database &working, const QList<Warning> &warnings,
                                        const WarningRules &rules, const WarningScope &scope);

// The list as the list of reports runs it: the students of the request's
// scope that meet its rules.
reports::BuiltReport buildWarnings(const reports::ReportSource &source,
                                   const reports::ReportRequest &request);

} // namespace followup

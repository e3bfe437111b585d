#pragma once

#include "ReportCatalogue.h"
#include "ReportScope.h"

#include "data/SchoolFacts.h"
#include "data/StudyDays.h"

#include <QString>

#include <array>
#include <functional>
#include <optional>

namespace data {
class Database;
class SchoolSession;
} // namespace data

namespace reports {

// When a student is warned: unexcused absence days reaching `threshold` in
// one term, or absence on `consecutive` school days in a row.
struct WarningRules
{
    int threshold = 3;
    int consecutive = 3;
};

// What is asked of one report, by a window or a command line, carried as
// one value to the report's builder. Each report reads the fields of its
// own choices and leaves the others as they are.
struct ReportRequest
{
    ReportId report = ReportId::Ratio;
    ReportScope scope;
    int band = 0;                                      // ratio: 0 the general report, 1-5 the bands
    data::RecordKind kind = data::RecordKind::Absence; // monthly sheet: absence or lateness
    int month = 1;                                     // monthly sheet: Hijri month 1-12
    int term = 1;                                      // annual record (its title), register
    std::array<int, 4> months = {1, 1, 1, 1};          // annual record, in the order chosen
    std::optional<data::StudyDays> days;               // ratio: the study days to divide by
    WarningRules rules;                                // warning list
    QString student;                                   // student card: the student's number
};

// What a builder hands back once its tables are filled: the title the
// pages show, the study days the ratio report prints, and the rows written.
struct BuiltReport
{
    QString title;
    std::optional<data::StudyDays> days;
    qsizetype rows = 0;
};

// Told how far the rows are written.
using BuildProgress = std::function<void(qsizetype done, qsizetype total)>;

// Where a builder reads and writes: the working database it fills, and the
// school's session for the reports that read the school's own file or the
// program's database (the card, the register).
struct ReportSource
{
    data::Database &working;
    const data::SchoolSession *session = nullptr;
    BuildProgress progress;
    // Told what opening a database mended (the program's own, set aside
    // when damaged); a window tells it itself.
    std::function<void(const QString &)> notice;
};

// Every builder has this one form: it fills its report's tables in the
// working database and returns the title. Throws ReportError or data::AppError.
using ReportBuilder = std::function<BuiltReport(const ReportSource &, const ReportRequest &)>;

} // namespace reports

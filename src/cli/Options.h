#pragma once

#include "CommandLine.h"

namespace data {
class Database;
}
namespace reports {
class ReportEngine;
enum class ReportId;
} // namespace reports

// The options several commands share, declared once with one help text.
namespace cli {

// --grade G and --section S: a grade and a section by the names the working
// database lists.
Option gradeOption(bool required = false);
Option sectionOption(bool required = false);

// A grade or section given on the command line must name one that the
// working database lists; otherwise a Refusal names those that exist. A
// null section (none given) is not checked.
void checkScope(const data::Database &working, const QString &grade, const QString &section);

// The files a report command writes: --pdf, --xlsx and --csv, any of them.
struct ReportFiles
{
    QString pdf;
    QString xlsx;
    QString csv;

    // The options of the files the report declares in the list of reports,
    // each optional: an output it does not declare is no option of its
    // command, so asking for one is refused.
    static QList<Option> options(reports::ReportId report);
    // The files given; throws UsageError when none is.
    static ReportFiles from(const Arguments &args);

    // Writes every file asked for from the report's template, naming each.
    // Throws data::AppError.
    void write(const reports::ReportEngine &engine, const QString &templatePath,
               Output &output) const;
};

} // namespace cli

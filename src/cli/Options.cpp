/*
 * Implements the options that several commands share and the helpers for the files a report
 * writes. A command lists gradeOption, sectionOption and ReportFiles::options when it is declared.
 * ReportFiles::from collects the file paths while the arguments are read. When the command runs,
 * checkScope tests the names against the working database, and ReportFiles::write then has the
 * report engine write each file that was asked for.
 */
#include "Options.h"

#include "data/Database.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"
#include "reports/ReportsData.h"

namespace cli {

Option gradeOption(bool required)
{
    // The fourth field is the required flag, which the caller passes through; by default it is
    // false.
    return {QStringLiteral("grade"), QStringLiteral("G"), QStringLiteral("اسم الصف"), required};
}

Option sectionOption(bool required)
{
    return {QStringLiteral("section"), QStringLiteral("S"), QStringLiteral("اسم الفصل"), required};
}

void checkScope(const data::Database &working, const QString &grade, const QString &section)
{
    // When the database lists no names at all, the message tells the user to sync first instead of
    // showing an empty list.
    const auto listed = [](const QStringList &names) {
        return names.isEmpty() ? QStringLiteral("لا شيء؛ شغّل tavrin sync أولاً")
                               : names.join(QStringLiteral("، "));
    };
    const QStringList grades = reports::gradeNames(working);
    if (!grades.contains(grade))
        throw Refusal(QStringLiteral("لا يوجد صف باسم \"%1\". الصفوف الموجودة: %2")
                          .arg(grade, listed(grades)));
    // Only a null string skips the check. An empty but non-null section would still be looked up
    // and refused, so callers pass QString() to mean no section.
    if (section.isNull())
        return;
    // Sections are listed within the named grade, so a section name that belongs only to another
    // grade is refused.
    const QStringList sections = reports::sectionNames(working, grade);
    if (!sections.contains(section))
        throw Refusal(QStringLiteral("لا يوجد فصل باسم \"%1\" في الصف \"%2\". الفصول الموجودة: %3")
                          .arg(section, grade, listed(sections)));
}

// The options come in a fixed order (pdf, xlsx, csv), and each appears only when the entry's
// output flags include it; an entry that declares only Pdf yields --pdf alone.
QList<Option> ReportFiles::options(reports::ReportId report)
{
    const reports::OutputKinds declared = reports::reportKind(report).outputs;
    QList<Option> options;
    if (declared & reports::OutputKind::Pdf)
        options << Option{QStringLiteral("pdf"), QStringLiteral("FILE"),
                          QStringLiteral("ملف PDF المطلوب")};
    if (declared & reports::OutputKind::Xlsx)
        options << Option{QStringLiteral("xlsx"), QStringLiteral("FILE"),
                          QStringLiteral("ملف Excel المطلوب")};
    if (declared & reports::OutputKind::Csv)
        options << Option{QStringLiteral("csv"), QStringLiteral("FILE"),
                          QStringLiteral("ملف CSV المطلوب (جدول التقرير)")};
    return options;
}

ReportFiles ReportFiles::from(const Arguments &args)
{
    ReportFiles files{args.value(QStringLiteral("pdf")), args.value(QStringLiteral("xlsx")),
                      args.value(QStringLiteral("csv"))};
    // The check uses isEmpty, so an option given with an empty value counts as not given.
    if (files.pdf.isEmpty() && files.xlsx.isEmpty() && files.csv.isEmpty())
        throw UsageError{QStringLiteral("اذكر ملفاً واحداً على الأقل: --pdf أو --xlsx أو --csv")};
    return files;
}

void ReportFiles::write(const reports::ReportEngine &engine, const QString &templatePath,
                        Output &output) const
{
    // The PDF is written straight from the template and needs no content built first.
    if (!pdf.isEmpty()) {
        engine.writePdf(templatePath, pdf);
        output.wrote(QStringLiteral("PDF"), pdf);
    }
    // The content is built only when Excel or CSV is asked for, and only once for both; with --pdf
    // alone, engine.content is never called.
    if (xlsx.isEmpty() && csv.isEmpty())
        return;
    const reports::ReportContent content = engine.content(templatePath);
    if (!xlsx.isEmpty()) {
        reports::writeXlsx(content, xlsx);
        output.wrote(QStringLiteral("Excel"), xlsx);
    }
    if (!csv.isEmpty()) {
        reports::writeCsv(content, csv);
        output.wrote(QStringLiteral("CSV"), csv);
    }
}

} // namespace cli

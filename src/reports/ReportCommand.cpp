/*
 * Handles the command-line side of reports. It declares the --pdf, --xlsx and --csv options and
 * writes those files from a template through a ReportEngine. It dispatches "report" subcommands by
 * their second command word, and checks that a grade or section named on the command line exists
 * in the working database.
 */
#include "ReportCommand.h"
#include "ReportEngine.h"
#include "ReportExport.h"
#include "ReportLayoutModel.h"
#include "ReportsData.h"

#include <QDir>

#include <QStringList>
#include <QTextStream>

namespace reports {

QList<cli::Option> ReportFiles::options()
{
    // Each option takes a FILE value and none is required alone; from() demands at least one of
    // the three.
    return {
        {QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("ملف PDF المطلوب")},
        {QStringLiteral("xlsx"), QStringLiteral("FILE"), QStringLiteral("ملف Excel المطلوب")},
        {QStringLiteral("csv"), QStringLiteral("FILE"),
         QStringLiteral("ملف CSV المطلوب (جدول التقرير)")},
    };
}

ReportFiles ReportFiles::from(const cli::Arguments &args)
{
    ReportFiles files{args.value(QStringLiteral("pdf")), args.value(QStringLiteral("xlsx")),
                      args.value(QStringLiteral("csv"))};
    if (files.pdf.isEmpty() && files.xlsx.isEmpty() && files.csv.isEmpty())
        throw cli::UsageError{
            QStringLiteral("اذكر ملفاً واحداً على الأقل: --pdf أو --xlsx أو --csv")};
    return files;
}

void writeReportFiles(const ReportEngine &engine, const QString &templatePath,
                      const ReportFiles &files, QTextStream &out)
{
    // The PDF goes through engine.writePdf, which renders the template by itself. The content for
    // XLSX and CSV is built again below, only when one of them is asked for, and is shared by
    // both.
    if (!files.pdf.isEmpty()) {
        engine.writePdf(templatePath, files.pdf);
        out << "PDF written to " << QDir::toNativeSeparators(files.pdf) << "\n";
    }
    if (files.xlsx.isEmpty() && files.csv.isEmpty())
        return;
    const ReportContent content = engine.content(templatePath);
    if (!files.xlsx.isEmpty()) {
        writeXlsx(content, files.xlsx);
        out << "XLSX written to " << QDir::toNativeSeparators(files.xlsx) << "\n";
    }
    if (!files.csv.isEmpty()) {
        writeCsv(content, files.csv);
        out << "CSV written to " << QDir::toNativeSeparators(files.csv) << "\n";
    }
}

QList<cli::Command> reportCommands()
{
    return {ratioCommand(), monthlyCommand(), annualCommand()};
}

int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err)
{
    // args[0] is the report kind, such as ratio. It is compared with the second word of each
    // command's words ({"report", "ratio"}), and the arguments after it go to the parser. With no
    // arguments the kind is empty.
    const QString kind = args.value(0);
    for (const cli::Command &command : reportCommands()) {
        if (command.words.value(1) == kind)
            return cli::parseAndRun(command, args.mid(1), locations, out, err);
    }
    err << QStringLiteral("اختر نوع التقرير: ratio أو monthly أو annual") << "\n";
    // An unknown or missing kind prints the choices on err and ends with exit code 2.
    return 2;
}

std::optional<QString> unknownScope(const data::Database &working, const QString &grade,
                                    const QString &section)
{
    // An empty list becomes a hint to run sync first, so the message never ends with nothing after
    // its colon.
    const auto listed = [](const QStringList &names) {
        return names.isEmpty() ? QStringLiteral("لا شيء؛ شغّل tavrin sync أولاً")
                               : names.join(QStringLiteral("، "));
    };
    const QStringList grades = gradeNames(working);
    if (!grades.contains(grade))
        return QStringLiteral("لا يوجد صف باسم \"%1\". الصفوف الموجودة: %2")
            .arg(grade, listed(grades));
    // A null section means only a grade was given. An empty but non-null section is still checked
    // against the grade's sections.
    if (section.isNull())
        return std::nullopt;
    const QStringList sections = sectionNames(working, grade);
    if (!sections.contains(section))
        return QStringLiteral("لا يوجد فصل باسم \"%1\" في الصف \"%2\". الفصول الموجودة: %3")
            .arg(section, grade, listed(sections));
    return std::nullopt;
}

} // namespace reports

#include "ReportCommand.h"
#include "ReportsData.h"

#include <QStringList>
#include <QTextStream>

namespace reports {

QList<cli::Command> reportCommands()
{
    return {ratioCommand(), monthlyCommand(), annualCommand()};
}

int runReportCommand(const QStringList &args, const data::Locations &locations, QTextStream &out,
                     QTextStream &err)
{
    const QString kind = args.value(0);
    for (const cli::Command &command : reportCommands()) {
        if (command.words.value(1) == kind)
            return cli::parseAndRun(command, args.mid(1), locations, out, err);
    }
    err << QStringLiteral("اختر نوع التقرير: ratio أو monthly أو annual") << "\n";
    return 2;
}

std::optional<QString> unknownScope(const data::Database &working, const QString &grade,
                                    const QString &section)
{
    const auto listed = [](const QStringList &names) {
        return names.isEmpty() ? QStringLiteral("لا شيء؛ شغّل tavrin sync أولاً")
                               : names.join(QStringLiteral("، "));
    };
    const QStringList grades = gradeNames(working);
    if (!grades.contains(grade))
        return QStringLiteral("لا يوجد صف باسم \"%1\". الصفوف الموجودة: %2")
            .arg(grade, listed(grades));
    if (section.isNull())
        return std::nullopt;
    const QStringList sections = sectionNames(working, grade);
    if (!sections.contains(section))
        return QStringLiteral("لا يوجد فصل باسم \"%1\" في الصف \"%2\". الفصول الموجودة: %3")
            .arg(section, grade, listed(sections));
    return std::nullopt;
}

} // namespace reports

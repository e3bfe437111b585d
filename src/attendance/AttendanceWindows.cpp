#include "AttendanceWindows.h"

#include "AttendanceStatements.h"
#include "AttendanceWindow.h"
#include "data/AppError.h"
#include "data/Database.h"
#include "data/Locations.h"

#include <QStringList>
#include <QTextStream>

namespace attendance {

QDialog *createAttendanceWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                QWidget *parent)
{
    return new AttendanceWindow(locations, dialogs, parent);
}

namespace {

// Puts "D/M/Y" into three range fields; a missing date leaves them empty.
bool readDate(const QString &text, RangeFields &fields, int first)
{
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        for (const QChar c : parts.at(i)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        fields.at(first + i) = parts.at(i);
    }
    return true;
}

cli::Work prepareAttendance(const cli::Arguments &args)
{
    Selection selection;
    const bool clear = args.isSet(QStringLiteral("clear"));
    const bool term = args.isSet(QStringLiteral("term"));
    if (term) {
        const QString value = args.value(QStringLiteral("term"));
        if (value == QStringLiteral("1")) {
            selection.term1 = true;
        } else if (value == QStringLiteral("2")) {
            selection.term2 = true;
        } else if (value == QStringLiteral("both")) {
            selection.term1 = selection.term2 = true;
        } else {
            throw cli::UsageError{QStringLiteral("قيمة --term هي 1 أو 2 أو both")};
        }
    }
    for (const char *name : {"from", "to"}) {
        if (!args.isSet(QLatin1String(name)))
            continue;
        selection.range = true;
        if (!readDate(args.value(QLatin1String(name)), selection.fields,
                      qstrcmp(name, "from") == 0 ? 0 : 3))
            throw cli::UsageError{
                QStringLiteral("قيمة --%1 تاريخ بالأرقام على صورة D/M/Y، مثل 1/3/1447")
                    .arg(QLatin1String(name))};
    }
    if (int(clear) + int(term) + int(selection.range) > 1)
        throw cli::UsageError{QStringLiteral("اختر واحداً من --term و --from/--to و --clear")};
    if (!clear && !term && !selection.range)
        throw cli::UsageError{texts::noTermChosen};

    return [=](const data::Locations &locations, QTextStream &out, QTextStream &err) {
        // What the window refuses as the dates are typed.
        if (selection.range) {
            const QList<int> offending = offendingFields(selection.fields);
            for (int field : offending)
                err << *fieldMessage(field, selection.fields.at(field)) << "\n";
            if (!offending.isEmpty())
                return 1;
        }

        try {
            data::Database school = data::Database::open(locations.schoolDbPath);
            const Outcome outcome =
                clear ? clearStatements(school) : writeStatements(school, selection);
            if (!outcome.done) {
                err << outcome.message << "\n";
                return 1;
            }
            out << outcome.message.trimmed() << "\n"
                << (clear ? "statements cleared for " : "statements written for ")
                << outcome.students << " students\n";
            return 0;
        } catch (const data::AppError &e) {
            err << (clear ? texts::clearFailed : texts::writeFailed) << "\n"
                << e.fullText() << "\n";
            return 1;
        }
    };
}

} // namespace

cli::Command attendanceCommand()
{
    cli::Command c;
    c.words = QStringList{QStringLiteral("attendance")};
    c.summary = QStringLiteral("يكتب بيان الحضور لطلاب الصفوف الأولية أو يمسحه.");
    c.options = {
        {QStringLiteral("term"), QStringLiteral("1|2|both"),
         QStringLiteral("بيان الفصل الأول أو الثاني أو كليهما")},
        {QStringLiteral("from"), QStringLiteral("D/M/Y"), QStringLiteral("بداية المدة")},
        {QStringLiteral("to"), QStringLiteral("D/M/Y"), QStringLiteral("نهاية المدة")},
        {QStringLiteral("clear"), QString(), QStringLiteral("يمسح البيانات")},
    };
    c.needs = cli::Needs::School;
    c.prepare = prepareAttendance;
    return c;
}

int runAttendanceCommand(const QStringList &args, const data::Locations &locations,
                         QTextStream &out, QTextStream &err)
{
    return cli::parseAndRun(attendanceCommand(), args, locations, out, err);
}

} // namespace attendance

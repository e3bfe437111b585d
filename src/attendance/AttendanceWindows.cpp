#include "AttendanceWindows.h"

#include "AttendanceStatements.h"
#include "AttendanceWindow.h"
#include "data/AppError.h"
#include "data/Database.h"

#include <QStringList>
#include <QTextStream>

namespace attendance {

QDialog *createAttendanceWindow(const data::Locations &locations, ui::Dialogs &dialogs,
                                QWidget *parent)
{
    return new AttendanceWindow(locations, dialogs, parent);
}

namespace {

const char *const commandUsage = "usage: tavrin attendance --term 1|2|both\n"
                                 "       tavrin attendance --from D/M/Y --to D/M/Y\n"
                                 "       tavrin attendance --clear\n";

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

} // namespace

int runAttendanceCommand(const QStringList &args, const data::Locations &locations,
                         QTextStream &out, QTextStream &err)
{
    Selection selection;
    bool clear = false;
    bool term = false;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &arg = args.at(i);
        const bool takesValue = arg == QStringLiteral("--term") ||
                                arg == QStringLiteral("--from") || arg == QStringLiteral("--to");
        if (takesValue && i + 1 >= args.size()) {
            err << arg << " needs a value\n" << commandUsage;
            return 2;
        }
        if (arg == QStringLiteral("--clear")) {
            clear = true;
        } else if (arg == QStringLiteral("--term")) {
            const QString value = args.at(++i);
            term = true;
            if (value == QStringLiteral("1")) {
                selection.term1 = true;
            } else if (value == QStringLiteral("2")) {
                selection.term2 = true;
            } else if (value == QStringLiteral("both")) {
                selection.term1 = selection.term2 = true;
            } else {
                err << "--term takes 1, 2 or both\n" << commandUsage;
                return 2;
            }
        } else if (arg == QStringLiteral("--from") || arg == QStringLiteral("--to")) {
            selection.range = true;
            if (!readDate(args.at(++i), selection.fields,
                          arg == QStringLiteral("--from") ? 0 : 3)) {
                err << arg << " takes a date D/M/Y written in digits\n" << commandUsage;
                return 2;
            }
        } else {
            err << "unknown argument " << arg << "\n" << commandUsage;
            return 2;
        }
    }
    if (int(clear) + int(term) + int(selection.range) > 1) {
        err << "choose one of --term, --from/--to and --clear\n" << commandUsage;
        return 2;
    }
    if (!clear && !term && !selection.range) {
        err << texts::noTermChosen << "\n" << commandUsage;
        return 2;
    }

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
            << (clear ? "statements cleared for " : "statements written for ") << outcome.students
            << " students\n";
        return 0;
    } catch (const data::AppError &e) {
        err << (clear ? texts::clearFailed : texts::writeFailed) << "\n" << e.userText() << "\n";
        return 1;
    }
}

} // namespace attendance

/*
 * Declares the attendance command, which writes or clears the attendance statements from the
 * command line instead of the window. prepareAttendance reads --term, --from/--to and --clear into
 * a Selection and checks that exactly one of them was chosen. It then returns work that calls
 * writeOrClear once the school session is ready. writeOrClear first refuses a range whose fields
 * offendingFields reports, then opens the school database and runs clearStatements or
 * writeStatements. A data error or an outcome that is not done becomes a Refusal.
 */
#include "Commands.h"

#include "attendance/AttendanceStatements.h"
#include "data/Database.h"
#include "data/Locations.h"
#include "data/OutputFile.h"
#include "data/SchoolSession.h"

namespace cli {

namespace {

using namespace attendance;

// Puts "D/M/Y" into three range fields; false when it is not three parts of digits.
bool readDate(const QString &text, RangeFields &fields, int first)
{
    // "1/3/1447" splits into three parts and passes; "1/3" or "1/3/1447/2" has the wrong count and
    // is refused.
    const QStringList parts = text.split(QLatin1Char('/'));
    if (parts.size() != 3)
        return false;
    for (int i = 0; i < 3; ++i) {
        for (const QChar c : parts.at(i)) {
            if (c < QLatin1Char('0') || c > QLatin1Char('9'))
                return false;
        }
        // With first 0 (--from) the parts fill fields 0, 1 and 2 as day, month and year; with
        // first 3 (--to) they fill fields 3, 4 and 5.
        fields.at(first + i) = parts.at(i);
    }
    return true;
}

void writeOrClear(const Selection &selection, bool clear, const data::SchoolSession &session,
                  Output &output)
{
    // What the window refuses as the dates are typed.
    if (selection.range) {
        QStringList messages;
        // Each offending field is expected to have a message; all of them are joined, one per
        // line, into a single Refusal, so the user sees every bad field at once.
        for (int field : offendingFields(selection.fields))
            messages << *fieldMessage(field, selection.fields.at(field));
        if (!messages.isEmpty())
            throw Refusal(messages.join(QLatin1Char('\n')));
    }

    Outcome outcome;
    try {
        // The database is opened only here, inside the work, after the session exists; it lives
        // only for this try block.
        data::Database school = session.school();
        outcome = clear ? clearStatements(school) : writeStatements(school, selection);
    } catch (const data::AppError &e) {
        // The lead sentence depends on which job ran, and the error's technical text goes along as
        // the refusal's details.
        throw Refusal(data::leadAndError(clear ? texts::clearFailed : texts::writeFailed, e),
                      e.technicalText());
    }
    // An outcome that is not done carries its own explanation, which becomes the refusal.
    if (!outcome.done)
        throw Refusal(outcome.message);
    // Both result lines go through Output::done, so --quiet hides them.
    output.done(outcome.message.trimmed());
    output.done(QStringLiteral("عدد الطلاب: %1").arg(outcome.students));
}

Work prepareAttendance(const Arguments &args)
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
            throw UsageError{QStringLiteral("قيمة --term هي 1 أو 2 أو both")};
        }
    }
    // Either option alone sets range, leaving the other three fields at their Selection defaults
    // for offendingFields to judge later.
    for (const QString &name : {QStringLiteral("from"), QStringLiteral("to")}) {
        if (!args.isSet(name))
            continue;
        selection.range = true;
        if (!readDate(args.value(name), selection.fields, name == QStringLiteral("from") ? 0 : 3))
            throw UsageError{
                QStringLiteral("قيمة --%1 تاريخ بالأرقام على صورة D/M/Y، مثل 1/3/1447").arg(name)};
    }
    // Counting the three choices as ints: --clear with --term 1 gives 2, which is refused; exactly
    // one choice gives 1.
    if (int(clear) + int(term) + int(selection.range) > 1)
        throw UsageError{QStringLiteral("اختر واحداً من --term و --from/--to و --clear")};
    // No choice at all is refused with the same text the window uses when no term is chosen.
    if (!clear && !term && !selection.range)
        throw UsageError{texts::noTermChosen};

    // Capturing by value lets the work outlive args.
    return [=](const data::SchoolSession &session, Output &output) {
        writeOrClear(selection, clear, session, output);
    };
}

} // namespace

Command attendanceCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("attendance")};
    c.summary = QStringLiteral("يكتب بيان الحضور لطلاب الصفوف الأولية أو يمسحه.");
    c.options = {
        {QStringLiteral("term"), QStringLiteral("1|2|both"),
         QStringLiteral("بيان الفصل الأول أو الثاني أو كليهما")},
        {QStringLiteral("from"), QStringLiteral("D/M/Y"), QStringLiteral("بداية المدة")},
        {QStringLiteral("to"), QStringLiteral("D/M/Y"), QStringLiteral("نهاية المدة")},
        {QStringLiteral("clear"), QString(), QStringLiteral("يمسح البيانات")},
    };
    // School makes session.school() usable inside the work.
    c.needs = Needs::School;
    c.prepare = prepareAttendance;
    return c;
}

} // namespace cli

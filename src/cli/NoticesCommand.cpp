/*
 * Builds the command that writes the parent notice letters now due into one PDF and, with
 * --record, enters them in the notice register. noticesCommand declares the command: its words
 * come from the catalogue entry for the letters, and its options are scope, level, term, the
 * entry's file options made required, and --record. prepareNotices checks the arguments before any
 * database is opened and returns a closure. That closure calls runDue with the session. runDue
 * opens the program store, finds the due notices in the working database for the scope, term and
 * level, and saves letters only when at least one is due.
 */
#include "Commands.h"
#include "Options.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolSession.h"
#include "data/WorkingSchema.h"
#include "notices/Notices.h"
#include "reports/ReportCatalogue.h"

namespace cli {

namespace {

using namespace followup;
using namespace notices;

// Opens the program's own database and tells what its opening mended.
data::ProgramStore openStore(const data::SchoolSession &session, Output &output)
{
    // Any notice the store carries after it opens goes to the output before the store is handed
    // back.
    data::ProgramStore store = session.program();
    if (!store.notice().isEmpty())
        output.notice(store.notice());
    return store;
}

void runDue(const data::SchoolSession &session, const WarningScope &scope,
            std::optional<NoticeLevel> level, std::optional<int> term, const QString &pdf,
            bool record, Output &output)
{
    // The store is opened first, so its notice is shown even when no letter turns out to be due.
    data::ProgramStore store = openStore(session, output);
    QList<DueNotice> due;
    {
        // The working database lives only in this block: only the list of due notices leaves it,
        // and the database object is gone before the letters are saved.
        const data::Database working = session.working();
        // With no grade there is no name to check; a section never arrives without a grade,
        // because prepareNotices refuses that.
        if (!scope.grade.isEmpty())
            checkScope(working, scope.grade, scope.section);
        // A level left empty keeps every level in, as the option's help says.
        NoticeFilter filter{scope, 1, level};
        // Without --term, the term comes from the calendar's term for today's date.
        filter.term = term.value_or(currentTerm(session.calendar(), QDate::currentDate()));
        due = findDueNotices(working, store, session.locations().schoolCode,
                             readNoticeLevels(store, session.locations().schoolCode), filter);
    }
    // Returns before saving, so with nothing due no PDF is written and nothing is recorded.
    if (due.isEmpty()) {
        output.done(QStringLiteral("لا إشعارات مستحقة؛ لم يُكتب ملف"));
        return;
    }
    // The store's lost-register warning is shown only when letters are about to be written.
    if (const QString lost = store.lostRegisterWarning(); !lost.isEmpty())
        output.notice(lost);
    // The letters are dated today. Whether they are also entered in the register follows the
    // record flag.
    saveNoticeLetters(session, store, due, pdf, record, QDate::currentDate());
    output.done(QStringLiteral("عدد الخطابات: %1").arg(due.size()));
    output.wrote(QStringLiteral("PDF"), pdf);
    // The last line says whether the register was written, so a run without --record reads as a
    // preview.
    output.done(record ? QStringLiteral("سُجلت الخطابات في سجل الإشعارات")
                       : QStringLiteral("لم تُسجل الخطابات في سجل الإشعارات (بلا --record)"));
}

// Every usage check runs here, before a session exists, so a bad option fails without opening any
// database; --term is held to 1 or 2, and --level must map to a known level.
Work prepareNotices(const Arguments &args)
{
    if (args.isSet(QStringLiteral("section")) && !args.isSet(QStringLiteral("grade")))
        throw UsageError{QStringLiteral("الخيار --section يحتاج --grade")};
    const std::optional<int> term = args.number(QStringLiteral("term"), 1, 2);
    std::optional<NoticeLevel> level;
    if (args.isSet(QStringLiteral("level"))) {
        level = noticeLevelFromKey(args.value(QStringLiteral("level")));
        if (!level)
            throw UsageError{QStringLiteral("المستوى 1 أو 2 أو 3 أو run")};
    }
    const WarningScope scope{args.value(QStringLiteral("grade")),
                             args.value(QStringLiteral("section"))};
    const QString pdf = ReportFiles::from(args).pdf;
    const bool record = args.isSet(QStringLiteral("record"));
    // The closure captures by value, so it keeps its own copies of everything read from the
    // arguments.
    return [=](const data::SchoolSession &session, Output &output) {
        runDue(session, scope, level, term, pdf, record, output);
    };
}

} // namespace

Command noticesCommand()
{
    Command c;
    // The command's words are taken from the catalogue entry, so the command and the report share
    // one name.
    c.words = reports::reportKind(reports::ReportId::NoticeLetters).command;
    c.summary = QStringLiteral("يكتب خطابات إشعار أولياء الأمور المستحقة ملف PDF (خطاب في كل "
                               "صفحة)، ويسجلها في سجل الإشعارات مع --record.");
    c.options = {
        gradeOption(),
        sectionOption(),
        {QStringLiteral("level"), QStringLiteral("1|2|3|run"),
         QStringLiteral("الإشعار الأول أو الثاني أو التعهد أو الغياب المتصل (بدونه: كلها)")},
        {QStringLiteral("term"), QStringLiteral("T"),
         QStringLiteral("الفصل الدراسي 1 أو 2 (بدونه: الفصل الحالي)")},
    };
    // The letters are one PDF, the only file their entry declares.
    for (Option o : ReportFiles::options(reports::ReportId::NoticeLetters)) {
        // ReportFiles::options gives each file option as optional; here the PDF becomes required,
        // because the letters have no other output.
        o.required = true;
        c.options += o;
    }
    c.options += Option{QStringLiteral("record"), QString(),
                        QStringLiteral("يسجل الخطابات في سجل الإشعارات بعد كتابة الملف (بدونه: "
                                       "معاينة فقط)")};
    c.needs = Needs::Both;
    c.printing = true;
    c.prepare = prepareNotices;
    return c;
}

} // namespace cli

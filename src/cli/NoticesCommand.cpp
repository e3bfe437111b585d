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
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"

namespace cli {

namespace {

using namespace followup;
using namespace notices;

const QString kDue = QStringLiteral("due");
const QString kRegister = QStringLiteral("register");

// Opens the program's own database and tells what its opening mended.
data::ProgramStore openStore(const data::SchoolSession &session, Output &output)
{
    data::ProgramStore store = session.program();
    if (!store.notice().isEmpty())
        output.notice(store.notice());
    return store;
}

void runDue(const data::SchoolSession &session, const WarningScope &scope,
            std::optional<NoticeLevel> level, std::optional<int> term, const QString &pdf,
            bool record, Output &output)
{
    data::ProgramStore store = openStore(session, output);
    QList<DueNotice> due;
    {
        const data::Database working = session.working();
        if (!scope.grade.isEmpty())
            checkScope(working, scope.grade, scope.section);
        NoticeFilter filter{scope, 1, level};
        filter.term = term.value_or(currentTerm(session.calendar(), QDate::currentDate()));
        due = findDueNotices(working, store, session.locations().schoolCode,
                             readNoticeLevels(store, session.locations().schoolCode), filter);
    }
    if (due.isEmpty()) {
        output.done(QStringLiteral("لا إشعارات مستحقة؛ لم يُكتب ملف"));
        return;
    }
    if (const QString lost = store.lostRegisterWarning(); !lost.isEmpty())
        output.notice(lost);
    saveNoticeLetters(session, store, due, pdf, record, QDate::currentDate());
    output.done(QStringLiteral("عدد الخطابات: %1").arg(due.size()));
    output.wrote(QStringLiteral("PDF"), pdf);
    output.done(record ? QStringLiteral("سُجلت الخطابات في سجل الإشعارات")
                       : QStringLiteral("لم تُسجل الخطابات في سجل الإشعارات (بلا --record)"));
}

void runRegister(const data::SchoolSession &session, int term, const QString &option,
                 const QString &file, Output &output)
{
    data::ProgramStore store = openStore(session, output);
    {
        data::Database working = session.working();
        reports::ReportRequest request{reports::ReportId::NoticeRegister};
        request.term = term;
        reports::runBuilder(buildRegister, {working, &session}, request);
    }
    const reports::ReportEngine engine(session.locations().workingDbPath());
    const QString templatePath =
        session.locations().templatePath(reports::templateOf(reports::ReportId::NoticeRegister));
    if (option == QStringLiteral("pdf"))
        engine.writePdf(templatePath, file);
    else if (option == QStringLiteral("csv"))
        reports::writeCsv(engine.content(templatePath), file);
    else
        reports::writeXlsx(engine.content(templatePath), file);
    output.done(QStringLiteral("سجل إشعارات الفصل %1").arg(term));
    output.wrote(option == QStringLiteral("pdf")   ? QStringLiteral("PDF")
                 : option == QStringLiteral("csv") ? QStringLiteral("CSV")
                                                   : QStringLiteral("Excel"),
                 file);
}

Work prepareNotices(const Arguments &args)
{
    const bool due = args.isSet(kDue);
    if (due == args.isSet(kRegister))
        throw UsageError{QStringLiteral("اختر --due أو --register")};
    const std::optional<int> term = args.number(QStringLiteral("term"), 1, 2);

    if (!due) {
        for (const QString &o : {QStringLiteral("grade"), QStringLiteral("section"),
                                 QStringLiteral("level"), QStringLiteral("record")}) {
            if (args.isSet(o))
                throw UsageError{
                    QStringLiteral("الخيار --%1 للإشعارات المستحقة (--due) فقط").arg(o)};
        }
        if (!term)
            throw UsageError{QStringLiteral("الخيار --register يحتاج --term")};
        QStringList outputs;
        for (const QString &o :
             {QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("pdf")}) {
            if (args.isSet(o))
                outputs << o;
        }
        if (outputs.size() != 1)
            throw UsageError{QStringLiteral("اختر ملفاً واحداً: --xlsx أو --csv أو --pdf")};
        const QString option = outputs.first();
        const QString file = args.value(option);
        return [=](const data::SchoolSession &session, Output &output) {
            runRegister(session, *term, option, file, output);
        };
    }

    if (args.isSet(QStringLiteral("xlsx")) || args.isSet(QStringLiteral("csv")))
        throw UsageError{QStringLiteral("الخطابات تكتب ملف PDF فقط (--pdf)")};
    if (!args.isSet(QStringLiteral("pdf")))
        throw UsageError{QStringLiteral("الخيار --due يحتاج --pdf FILE")};
    if (args.isSet(QStringLiteral("section")) && !args.isSet(QStringLiteral("grade")))
        throw UsageError{QStringLiteral("الخيار --section يحتاج --grade")};
    std::optional<NoticeLevel> level;
    if (args.isSet(QStringLiteral("level"))) {
        level = noticeLevelFromKey(args.value(QStringLiteral("level")));
        if (!level)
            throw UsageError{QStringLiteral("المستوى 1 أو 2 أو 3 أو run")};
    }
    const WarningScope scope{args.value(QStringLiteral("grade")),
                             args.value(QStringLiteral("section"))};
    const QString pdf = args.value(QStringLiteral("pdf"));
    const bool record = args.isSet(QStringLiteral("record"));
    return [=](const data::SchoolSession &session, Output &output) {
        runDue(session, scope, level, term, pdf, record, output);
    };
}

} // namespace

Command noticesCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("notices")};
    c.summary = QStringLiteral("خطابات إشعار أولياء الأمور المستحقة في ملف PDF، أو سجل الإشعارات "
                               "الصادرة في فصل.");
    c.options = {
        {kDue, QString(), QStringLiteral("خطابات الإشعارات المستحقة (خطاب في كل صفحة)")},
        {kRegister, QString(), QStringLiteral("سجل الإشعارات الصادرة في الفصل --term")},
        gradeOption(),
        sectionOption(),
        {QStringLiteral("level"), QStringLiteral("1|2|3|run"),
         QStringLiteral("الإشعار الأول أو الثاني أو التعهد أو الغياب المتصل (بدونه: كلها)")},
        {QStringLiteral("term"), QStringLiteral("T"),
         QStringLiteral("الفصل الدراسي 1 أو 2 (للخطابات بدونه: الفصل الحالي)")},
        {QStringLiteral("pdf"), QStringLiteral("FILE"), QStringLiteral("ملف PDF المطلوب")},
        {QStringLiteral("xlsx"), QStringLiteral("FILE"), QStringLiteral("ملف Excel للسجل")},
        {QStringLiteral("csv"), QStringLiteral("FILE"), QStringLiteral("ملف CSV للسجل")},
        {QStringLiteral("record"), QString(),
         QStringLiteral("يسجل الخطابات في سجل الإشعارات بعد كتابة الملف (بدونه: معاينة فقط)")},
    };
    c.needs = Needs::Both;
    c.printing = true;
    c.prepare = prepareNotices;
    return c;
}

} // namespace cli

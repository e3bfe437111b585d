/*
 * Defines the "notices" command-line command. prepareNotices checks the option combination when
 * the arguments are read, throws cli::UsageError on a bad one, and returns a closure holding the
 * values. The closure later receives the locations and output streams and runs either runDue,
 * which writes the letters of the notices due to a PDF, or runRegister, which writes a term's
 * register as a PDF, CSV or Excel file. Both open the program's store first and report anything
 * its opening mended on the error stream.
 */
#include "NoticesCommand.h"

#include "Notices.h"

#include "data/AppError.h"
#include "data/Database.h"
#include "data/Locations.h"
#include "data/ProgramStore.h"
#include "reports/ReportCommand.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"

#include <QDir>
#include <QTextStream>

namespace followup {

namespace {

// These constants are shared by the option table and by prepareNotices's checks, so the two option
// names always match.
const QString kDue = QStringLiteral("due");
const QString kRegister = QStringLiteral("register");

// Opens the program's own database and tells what its opening mended.
data::ProgramStore openStore(const data::Locations &locations, QTextStream &err)
{
    data::ProgramStore store(locations.workDir);
    if (!store.notice().isEmpty())
        err << store.notice() << "\n";
    return store;
}

int runDue(const data::Locations &locations, const WarningScope &scope,
           std::optional<NoticeLevel> level, std::optional<int> term, const QString &pdf,
           bool record, QTextStream &out, QTextStream &err)
{
    data::ProgramStore store = openStore(locations, err);
    QList<DueNotice> due;
    {
        // The working database is opened inside a block and closed at its end, before the letters
        // are written.
        const data::Database working = data::Database::open(locations.workingDbPath());
        if (!scope.grade.isEmpty()) {
            // An unknown grade or section prints the problem and returns exit code 1 before any
            // notice is looked up.
            if (const auto problem = reports::unknownScope(working, scope.grade, scope.section)) {
                err << *problem << "\n";
                return 1;
            }
        }
        NoticeFilter filter{scope, 1, level};
        // Without --term, the term is worked out from today's date.
        filter.term =
            term.value_or(currentTerm(working, store, locations.schoolCode, QDate::currentDate()));
        due = findDueNotices(working, store, locations.schoolCode,
                             readNoticeLevels(store, locations.schoolCode), filter);
    }
    // With nothing due, the command still succeeds, returning 0 and writing no file.
    if (due.isEmpty()) {
        out << "no notices due; no file written\n";
        return 0;
    }
    saveNoticeLetters(locations, store, due, pdf, record, QDate::currentDate());
    out << due.size() << " letters written to " << QDir::toNativeSeparators(pdf) << "\n";
    out << (record ? "recorded in the register\n" : "not recorded (no --record)\n");
    return 0;
}

int runRegister(const data::Locations &locations, int term, const QString &option,
                const QString &file, QTextStream &out, QTextStream &err)
{
    data::ProgramStore store = openStore(locations, err);
    {
        // The register tables are written into the working database, and the connection is closed
        // before the report engine opens the same file for its template.
        data::Database working = data::Database::open(locations.workingDbPath());
        writeRegisterTables(
            working, termRegister(store, locations.schoolCode, schoolYear(working), term), term);
    }
    const reports::ReportEngine engine(locations.workingDbPath());
    const QString templatePath = locations.templatePath(QStringLiteral("noticereg.rpt"));
    // prepareNotices passes only "xlsx", "csv" or "pdf", so the final branch writes the Excel
    // file.
    if (option == QStringLiteral("pdf"))
        engine.writePdf(templatePath, file);
    else if (option == QStringLiteral("csv"))
        reports::writeCsv(engine.content(templatePath), file);
    else
        reports::writeXlsx(engine.content(templatePath), file);
    out << "register of term " << term << " written to " << QDir::toNativeSeparators(file) << "\n";
    return 0;
}

cli::Work prepareNotices(const cli::Arguments &args)
{
    const bool due = args.isSet(kDue);
    // Equal flags mean that both or neither was given, and exactly one is required.
    if (due == args.isSet(kRegister))
        throw cli::UsageError{QStringLiteral("اختر --due أو --register")};
    // The term is read once for both modes, with bounds 1 and 2, but only the register mode
    // requires it.
    const std::optional<int> term = args.number(QStringLiteral("term"), 1, 2);

    if (!due) {
        // These options shape only the due letters, so the register mode rejects them instead of
        // ignoring them.
        for (const QString &o : {QStringLiteral("grade"), QStringLiteral("section"),
                                 QStringLiteral("level"), QStringLiteral("record")}) {
            if (args.isSet(o))
                throw cli::UsageError{
                    QStringLiteral("الخيار --%1 للإشعارات المستحقة (--due) فقط").arg(o)};
        }
        if (!term)
            throw cli::UsageError{QStringLiteral("الخيار --register يحتاج --term")};
        QStringList outputs;
        for (const QString &o :
             {QStringLiteral("xlsx"), QStringLiteral("csv"), QStringLiteral("pdf")}) {
            if (args.isSet(o))
                outputs << o;
        }
        // Exactly one output option is required; zero or several is a usage error.
        if (outputs.size() != 1)
            throw cli::UsageError{QStringLiteral("اختر ملفاً واحداً: --xlsx أو --csv أو --pdf")};
        const QString option = outputs.first();
        const QString file = args.value(option);
        // The closure captures by value, so it still holds term, option and file after args is
        // gone.
        return [=](const data::Locations &locations, QTextStream &out, QTextStream &err) {
            return runRegister(locations, *term, option, file, out, err);
        };
    }

    // Letters go only to PDF, so Excel or CSV output is refused before checking that --pdf was
    // given.
    if (args.isSet(QStringLiteral("xlsx")) || args.isSet(QStringLiteral("csv")))
        throw cli::UsageError{QStringLiteral("الخطابات تكتب ملف PDF فقط (--pdf)")};
    if (!args.isSet(QStringLiteral("pdf")))
        throw cli::UsageError{QStringLiteral("الخيار --due يحتاج --pdf FILE")};
    // A section can be given only together with its grade.
    if (args.isSet(QStringLiteral("section")) && !args.isSet(QStringLiteral("grade")))
        throw cli::UsageError{QStringLiteral("الخيار --section يحتاج --grade")};
    std::optional<NoticeLevel> level;
    if (args.isSet(QStringLiteral("level"))) {
        level = noticeLevelFromKey(args.value(QStringLiteral("level")));
        // A level text that noticeLevelFromKey does not accept gives no level and becomes a usage
        // error.
        if (!level)
            throw cli::UsageError{QStringLiteral("المستوى 1 أو 2 أو 3 أو run")};
    }
    const WarningScope scope{args.value(QStringLiteral("grade")),
                             args.value(QStringLiteral("section"))};
    const QString pdf = args.value(QStringLiteral("pdf"));
    const bool record = args.isSet(QStringLiteral("record"));
    return [=](const data::Locations &locations, QTextStream &out, QTextStream &err) {
        return runDue(locations, scope, level, term, pdf, record, out, err);
    };
}

} // namespace

cli::Command noticesCommand()
{
    cli::Command c;
    c.words = QStringList{QStringLiteral("notices")};
    c.summary = QStringLiteral("خطابات إشعار أولياء الأمور المستحقة في ملف PDF، أو سجل الإشعارات "
                               "الصادرة في فصل.");
    c.options = {
        {kDue, QString(), QStringLiteral("خطابات الإشعارات المستحقة (خطاب في كل صفحة)")},
        {kRegister, QString(), QStringLiteral("سجل الإشعارات الصادرة في الفصل --term")},
        {QStringLiteral("grade"), QStringLiteral("G"),
         QStringLiteral("اسم الصف (بدونه: المدرسة كلها)")},
        {QStringLiteral("section"), QStringLiteral("S"),
         QStringLiteral("اسم الفصل (بدونه: الصف كله)")},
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
    c.needs = cli::Needs::Both;
    c.printing = true;
    c.prepare = prepareNotices;
    return c;
}

} // namespace followup

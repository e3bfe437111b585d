/*
 * Declares the three commands that use the district PostgreSQL database: publish, district init
 * and the district report. Each preparer checks any connection target given on the command line,
 * through targetFrom, before anything is opened. It then returns work that connects only when run.
 * publish falls back to the connection saved for the school when --to is absent. init prepares the
 * schema and reports whether anything changed. The report reads the district figures, stores them
 * in a report database in the work folder, and writes the requested files from it.
 */
#include "Commands.h"
#include "Options.h"

#include "data/SchoolSession.h"
#include "district/DistrictReport.h"
#include "district/DistrictSchema.h"
#include "district/PgConnection.h"
#include "district/PublishJob.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportEngine.h"

namespace cli {

namespace {

// Shared by all three district commands, so each accepts --sslmode.
Option sslOption()
{
    return {QStringLiteral("sslmode"), QStringLiteral("MODE"),
            QStringLiteral("تشفير الاتصال: prefer (بدونه: المحفوظ، وإلا prefer) أو require أو "
                           "verify-full أو disable")};
}

// A target named on the command line, checked before anything is opened:
// a password in it is refused, so it never stands in a shell's history.
district::Target targetFrom(const Arguments &args, const QString &option)
{
    // The target is built even when the option is absent, with empty text; only a given target is
    // checked, so publish without --to is left for its work to fill in.
    const district::Target target{args.value(option), args.value(QStringLiteral("sslmode"))};
    if (args.isSet(option)) {
        try {
            target.check();
        } catch (const district::DistrictError &e) {
            // A bad target becomes UsageError, so it is reported with the usage rather than as a
            // data error.
            throw UsageError{e.userText()};
        }
    }
    return target;
}

Work preparePublish(const Arguments &args)
{
    const district::Target given = targetFrom(args, QStringLiteral("to"));
    // Each value must be digits in [0, kMaxStudyDays]; absent gives nothing.
    const std::optional<int> days1 = args.number(QStringLiteral("days1"), 0, data::kMaxStudyDays);
    const std::optional<int> days2 = args.number(QStringLiteral("days2"), 0, data::kMaxStudyDays);
    // One of the two alone is refused, so days is either both terms or neither.
    if (days1.has_value() != days2.has_value())
        throw UsageError{QStringLiteral("اذكر --days1 و--days2 معاً")};
    std::optional<data::StudyDays> days;
    // When neither option is given, days stays empty.
    if (days1)
        days = data::StudyDays{*days1, *days2};

    // Captures by value, so the work keeps its own copies of the target and days.
    return [=](const data::SchoolSession &session, Output &output) {
        district::Target target = given;
        // Without --to: the connection saved for the school.
        if (target.text.isEmpty()) {
            // The saved settings come from the work folder under the chosen school's code, which
            // is why publish needs both the school and the work folder.
            const district::PublishSettings saved = district::PublishSettings::read(
                session.locations().workDir, session.locations().schoolCode);
            if (saved.connection.isEmpty())
                throw Refusal(QStringLiteral("لم يُحفظ اتصال بقاعدة بيانات المنطقة لهذه "
                                             "المدرسة. اذكر اسم الخدمة بالخيار --to."));
            target.text = saved.connection;
            // A --sslmode on the command line wins; the saved mode only fills an empty one.
            if (target.sslmode.isEmpty())
                target.sslmode = saved.sslmode;
        }
        // The outcome is turned into its summary line for this school's code.
        const district::PublishOutcome outcome = district::publishSchool(session, target, days);
        output.done(district::outcomeText(outcome, session.locations().schoolCode));
    };
}

Work prepareInit(const Arguments &args)
{
    const district::Target target = targetFrom(args, QStringLiteral("to"));
    return [=](const data::SchoolSession &, Output &output) {
        // The connection is opened only when the work runs, after parsing has succeeded.
        district::PgConnection db(target);
        // True leads to the line saying the schema was set up at kSchemaVersion; false leads to
        // the line saying it already was and nothing changed.
        if (district::initSchema(db))
            output.done(QStringLiteral("هُيئت قاعدة بيانات المنطقة بمخطط الإصدار %1.")
                            .arg(district::kSchemaVersion));
        else
            output.done(QStringLiteral("قاعدة بيانات المنطقة مهيأة من قبل بمخطط الإصدار %1، "
                                       "ولم يتغير فيها شيء.")
                            .arg(district::kSchemaVersion));
    };
}

Work prepareReport(const Arguments &args)
{
    // --from is required for this command, so this target is always checked.
    const district::Target target = targetFrom(args, QStringLiteral("from"));
    // Empty when --year is not given.
    const QString year = args.value(QStringLiteral("year"));
    // The output options are read here, so a wrong one is a usage error before any connection.
    const ReportFiles files = ReportFiles::from(args);
    return [=](const data::SchoolSession &session, Output &output) {
        district::DistrictFigures figures;
        {
            district::PgConnection db(target);
            figures = district::districtFigures(db, year);
        }
        const QString path = district::reportDbPath(session.locations().workDir);
        // The figures and the target's shown() form go into the report database at that path in
        // the work folder.
        district::writeReportTables(path, figures, target.shown());
        output.done(QStringLiteral("عدد المدارس في التقرير: %1 (العام الدراسي %2)")
                        .arg(figures.schools.size())
                        .arg(figures.year));
        // Each requested file is rendered from the new report database with the District template
        // found in the work folder.
        files.write(
            reports::ReportEngine(path),
            session.locations().templatePath(reports::templateOf(reports::ReportId::District)),
            output);
    };
}

} // namespace

Command publishCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("publish")};
    c.summary = QStringLiteral("ينشر غياب المدرسة وتأخرها لعامها الدراسي في قاعدة بيانات "
                               "المنطقة (PostgreSQL)، مكان ما نشرته من قبل لهذا العام.");
    c.options = {
        {QStringLiteral("to"), QStringLiteral("SERVICE"),
         QStringLiteral("اسم الخدمة في pg_service.conf أو نص الاتصال، بلا كلمة مرور (بدونه: "
                        "المحفوظ للمدرسة)")},
        sslOption(),
        {QStringLiteral("days1"), QStringLiteral("N"),
         QStringLiteral("أيام الدراسة للفصل الأول (بدونه: المحفوظة)")},
        {QStringLiteral("days2"), QStringLiteral("N"),
         QStringLiteral("أيام الدراسة للفصل الثاني (بدونه: المحفوظة)")},
    };
    // Both: the school's session for publishing, and the work folder for the saved connection.
    c.needs = Needs::Both;
    c.prepare = preparePublish;
    return c;
}

Command districtInitCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("district"), QStringLiteral("init")};
    c.summary = QStringLiteral("يهيئ قاعدة بيانات المنطقة بمخطط البرنامج وصلاحياته (يشغّله مالك "
                               "قاعدة البيانات).");
    // The true is the option's required flag, so init cannot run without --to; it needs neither a
    // school nor a work folder.
    c.options = {{QStringLiteral("to"), QStringLiteral("SERVICE"),
                  QStringLiteral("اسم الخدمة أو نص الاتصال، بلا كلمة مرور"), true},
                 sslOption()};
    c.prepare = prepareInit;
    return c;
}

Command districtReportCommand()
{
    Command c;
    // The command words come from the report catalogue's District entry, so the command and the
    // catalogue name it alike.
    c.words = reports::reportKind(reports::ReportId::District).command;
    c.summary = QStringLiteral("يكتب تقرير غياب مدارس المنطقة من قاعدة بيانات المنطقة ملف PDF أو "
                               "Excel أو CSV.");
    c.options = {{QStringLiteral("from"), QStringLiteral("SERVICE"),
                  QStringLiteral("اسم الخدمة أو نص الاتصال، بلا كلمة مرور"), true},
                 sslOption(),
                 {QStringLiteral("year"), QStringLiteral("Y"),
                  QStringLiteral("العام الدراسي (بدونه: آخر عام منشور)")}};
    // The output options (PDF, Excel, CSV) are declared for the District report and appended after
    // the connection options.
    c.options += ReportFiles::options(reports::ReportId::District);
    c.needs = Needs::WorkFolder;
    // Marked printing because it may lay out text or write a PDF.
    c.printing = true;
    c.prepare = prepareReport;
    return c;
}

} // namespace cli

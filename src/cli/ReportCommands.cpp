/*
 * Builds one command for each report job in the catalogue that has a builder. reportCommand
 * assembles the options in a fixed order: the job's choices, then the scopes of its catalogue
 * entry, then the study days when the job uses them, then the output files. preparerOf reads the
 * arguments into a ReportRequest through readScope and readChoices and collects the file paths. It
 * returns the work closure, which checks the scope names, settles the study days and fills the
 * report through fillReport. The closure then prints a count line and writes the files from the
 * entry's template.
 */
#include "Commands.h"
#include "Options.h"

#include "data/Database.h"
#include "data/Locations.h"
#include "data/SchoolSession.h"
#include "data/WorkingSchema.h"
#include "reportlist/ReportList.h"
#include "reports/AnnualRecord.h"
#include "reports/MonthlySheet.h"
#include "reports/RatioReport.h"
#include "reports/ReportEngine.h"
#include "reports/ReportsData.h"

namespace cli {

namespace {

using namespace reports;

// A single name is used both for declaring the option and for reading it in readScope, so the two
// always match.
const QString kSchoolWide = QStringLiteral("school-wide");

// The listed reports get a written summary; any other report falls back to its catalogue title.
QString summaryOf(ReportId id)
{
    switch (id) {
    case ReportId::Ratio:
        return QStringLiteral(
            "يكتب تقرير نسب الغياب (العام أو إحدى الفئات) لفصل أو صف أو للمدرسة كلها ملف PDF أو "
            "Excel أو CSV.");
    case ReportId::MonthlySheet:
        return QStringLiteral("يكتب كشف الغياب أو التأخر الشهري لفصل ملف PDF أو Excel أو CSV.");
    case ReportId::AnnualRecord:
        return QStringLiteral("يكتب سجل الغياب والتأخر السنوي لفصل ملف PDF أو Excel أو CSV.");
    case ReportId::Warnings:
        return QStringLiteral("يكتب قائمة الطلاب الذين بلغوا حد الإنذار، للمدرسة كلها أو لصف أو "
                              "لفصل، ملف PDF أو Excel أو CSV.");
    case ReportId::StudentCard:
        return QStringLiteral("يكتب بطاقة غياب الطالب وتأخره (برقمه) ملف PDF أو Excel أو CSV.");
    case ReportId::NoticeRegister:
        return QStringLiteral("يكتب سجل إشعارات أولياء الأمور الصادرة في فصل دراسي ملف PDF أو "
                              "Excel أو CSV.");
    default:
        return reportKind(id).title;
    }
}

// The scope options an entry's scopes call for: one section needs both
// names; a report of several scopes takes a grade, a section of it, or the
// whole school (said outright, or by naming no grade); a report of the
// whole school only takes none.
QList<Option> scopeOptions(ScopeKinds scopes)
{
    // An entry whose scopes are exactly Section gets both names as required options.
    if (scopes == ScopeKinds(ScopeKind::Section))
        return {gradeOption(true), sectionOption(true)};
    // With neither Section nor Grade among the scopes, no scope option is declared at all.
    if (!(scopes & (ScopeKind::Section | ScopeKind::Grade)))
        return {};
    return {gradeOption(),
            sectionOption(),
            {kSchoolWide, QString(), QStringLiteral("المدرسة كلها (وهي المقصودة بلا --grade)")}};
}

// Options are added in the order the checks run. Each is required except the two Rules options,
// whose help gives 3 as the value used when they are left out.
QList<Option> choiceOptions(Choices choices)
{
    QList<Option> options;
    if (choices & Choice::Band)
        options << Option{QStringLiteral("band"), QStringLiteral("N"),
                          QStringLiteral("التقرير: 0 العام، 1 إلى 5 فئات نسبة الغياب"), true};
    if (choices & Choice::SheetKind)
        options << Option{QStringLiteral("kind"), QStringLiteral("absence|lateness"),
                          QStringLiteral("كشف الغياب أو كشف التأخر"), true};
    if (choices & Choice::Month)
        options << Option{QStringLiteral("month"), QStringLiteral("M"),
                          QStringLiteral("الشهر الهجري من 1 إلى 12"), true};
    if (choices & Choice::Term)
        options << Option{QStringLiteral("term"), QStringLiteral("T"),
                          QStringLiteral("الفصل الدراسي 1 أو 2"), true};
    if (choices & Choice::Months)
        options << Option{QStringLiteral("months"), QStringLiteral("A,B,C,D"),
                          QStringLiteral("الأشهر الأربعة بأرقامها"), true};
    if (choices & Choice::Rules)
        options << Option{QStringLiteral("threshold"), QStringLiteral("N"),
                          QStringLiteral(
                              "أيام الغياب بدون عذر في الفصل التي تبلغ الحد (1 إلى 99، بدونه: 3)")}
                << Option{
                       QStringLiteral("consecutive"), QStringLiteral("N"),
                       QStringLiteral("أيام الغياب المتصلة التي تبلغ الحد (1 إلى 99، بدونه: 3)")};
    if (choices & Choice::Student)
        options << Option{QStringLiteral("student"), QStringLiteral("N"),
                          QStringLiteral("رقم الطالب"), true};
    return options;
}

QList<Option> daysOptions()
{
    return {{QStringLiteral("days1"), QStringLiteral("N"),
             QStringLiteral("أيام الدراسة للفصل الأول (بدونه: المحفوظة، ولا تقرير بلا أيام)")},
            {QStringLiteral("days2"), QStringLiteral("N"),
             QStringLiteral("أيام الدراسة للفصل الثاني (بدونه: المحفوظة، ولا تقرير بلا أيام)")}};
}

// Entries without Section or Grade read no scope options at all. Otherwise the scope follows from
// the options given: --grade 1 --section A gives that section, --grade 1 alone gives the grade,
// and neither gives the whole school.
ReportScope readScope(ScopeKinds scopes, const Arguments &args)
{
    if (!(scopes & (ScopeKind::Section | ScopeKind::Grade)))
        return ReportScope::school();
    const bool grade = args.isSet(QStringLiteral("grade"));
    const bool section = args.isSet(QStringLiteral("section"));
    // --school-wide together with a grade or a section is refused, rather than one silently
    // winning.
    if (args.isSet(kSchoolWide) && (grade || section))
        throw UsageError{QStringLiteral("اختر --school-wide أو --grade، لا كليهما")};
    if (section && !grade)
        throw UsageError{QStringLiteral("الخيار --section يحتاج --grade")};
    if (!grade)
        return ReportScope::school();
    if (!section)
        return ReportScope::ofGrade(args.value(QStringLiteral("grade")));
    return ReportScope::ofSection(args.value(QStringLiteral("grade")),
                                  args.value(QStringLiteral("section")));
}

// Reads the choices the entry declares into the request; every wrong value
// is a UsageError.
void readChoices(Choices choices, const Arguments &args, ReportRequest &request)
{
    if (choices & Choice::Band)
        request.band = *args.number(QStringLiteral("band"), 0, kRatioReports - 1);
    if (choices & Choice::SheetKind) {
        const QString kind = args.value(QStringLiteral("kind"));
        if (kind != QStringLiteral("absence") && kind != QStringLiteral("lateness"))
            throw UsageError{QStringLiteral("قيمة --kind هي absence أو lateness")};
        // The value has already been limited to the two words above, so anything that is not
        // "absence" is "lateness".
        request.kind = kind == QStringLiteral("absence") ? SheetKind::Absence : SheetKind::Lateness;
    }
    if (choices & Choice::Month) {
        const auto month = parseSheetMonth(args.value(QStringLiteral("month")));
        if (!month)
            throw UsageError{QStringLiteral("قيمة --month عدد من 1 إلى 12")};
        request.month = *month;
    }
    if (choices & Choice::Term) {
        const auto term = parseTermAnswer(args.value(QStringLiteral("term")));
        if (!term)
            throw UsageError{QStringLiteral("قيمة --term هي 1 أو 2")};
        request.term = *term;
    }
    if (choices & Choice::Months) {
        // The split keeps empty parts, so "5,,7,8" still counts as four parts, and the empty one
        // goes to parseMonthAnswer; "5,6,7" has three parts and is refused.
        const QStringList months = args.value(QStringLiteral("months")).split(QLatin1Char(','));
        if (months.size() != 4)
            throw UsageError{QStringLiteral("قيمة --months أربعة أشهر بينها فواصل، مثل 5,6,7,8")};
        for (qsizetype k = 0; k < months.size(); ++k) {
            const auto month = parseMonthAnswer(months.at(k));
            if (!month)
                throw UsageError{
                    QStringLiteral("الشهر \"%1\" في --months يجب أن يكون عدداً من 1 إلى 12")
                        .arg(months.at(k))};
            // The size check above guarantees indices 0 to 3, and the months fill request.months
            // in the order given.
            request.months[std::size_t(k)] = *month;
        }
    }
    if (choices & Choice::Rules) {
        // An option left out keeps the value the request already holds; one that is given must be
        // between 1 and 99.
        request.rules.threshold =
            args.number(QStringLiteral("threshold"), 1, 99).value_or(request.rules.threshold);
        request.rules.consecutive =
            args.number(QStringLiteral("consecutive"), 1, 99).value_or(request.rules.consecutive);
    }
    if (choices & Choice::Student)
        request.student = args.value(QStringLiteral("student"));
}

// The days given, each one not given taken from the saved ones; with none
// saved there is no ratio to work out.
StudyDays studyDays(const data::Database &working, std::optional<int> days1,
                    std::optional<int> days2)
{
    // Saved days are read only when a day is missing. Example: days1 of 70 with saved days of 85
    // and 90 gives {70, 90}.
    if (days1 && days2)
        return {*days1, *days2};
    const std::optional<StudyDays> saved = readStudyDays(working);
    if (!saved)
        throw Refusal(data::noStudyDaysMessage());
    return {days1.value_or(saved->term1), days2.value_or(saved->term2)};
}

QString doneLine(ReportId id, const BuiltReport &built)
{
    // The student card and the notice register count records and notices; every other report
    // counts students.
    if (id == ReportId::StudentCard)
        return QStringLiteral("عدد سجلات الغياب والتأخر في البطاقة: %1").arg(built.rows);
    if (id == ReportId::NoticeRegister)
        return QStringLiteral("عدد الإشعارات في السجل: %1").arg(built.rows);
    return QStringLiteral("عدد الطلاب في التقرير: %1").arg(built.rows);
}

Preparer preparerOf(const ReportJob &job)
{
    // The outer lambda runs while the arguments are read. Everything it takes from args is copied
    // into the inner closure, so the closure never touches args.
    return [&job](const Arguments &args) -> Work {
        const ReportKind &kind = job.kind();
        ReportRequest request{job.id, readScope(kind.scopes, args)};
        readChoices(job.choices, args, request);
        std::optional<int> days1;
        std::optional<int> days2;
        if (job.choices & Choice::StudyDays) {
            days1 = args.number(QStringLiteral("days1"), 0, data::kMaxStudyDays);
            days2 = args.number(QStringLiteral("days2"), 0, data::kMaxStudyDays);
        }
        const ReportFiles files = ReportFiles::from(args);
        const bool usesDays = bool(job.choices & Choice::StudyDays);
        const QString templateName = kind.templateName;

        return [=](const data::SchoolSession &session, Output &output) {
            const data::Locations &locations = session.locations();
            {
                data::Database working = session.working();
                // A copy is needed because a by-value capture is const inside a lambda that is not
                // mutable, and the scope check and study days change the request.
                ReportRequest asked = request;
                if (!asked.scope.isSchool())
                    checkScope(working, asked.scope.grade,
                               asked.scope.isGrade() ? QString() : asked.scope.section);
                if (usesDays)
                    asked.days = studyDays(working, days1, days2);
                // Any line that filling the report passes back is shown as a notice.
                const ReportSource source{
                    working, &session, {}, [&output](const QString &line) { output.notice(line); }};
                output.done(doneLine(asked.report, fillReport(source, asked)));
            }
            files.write(ReportEngine(locations.workingDbPath()),
                        locations.templatePath(templateName), output);
        };
    };
}

} // namespace

Command reportCommand(const ReportJob &job)
{
    const ReportKind &kind = job.kind();
    Command c;
    c.words = kind.command;
    c.summary = summaryOf(job.id);
    // The help lists the choice options first, then the scope, the days and the files.
    c.options = choiceOptions(job.choices) + scopeOptions(kind.scopes);
    if (job.choices & Choice::StudyDays)
        c.options += daysOptions();
    c.options += ReportFiles::options(job.id);
    // A job that reads the school database needs both databases; any other job needs only the work
    // folder.
    c.needs = job.readsSchool ? Needs::Both : Needs::WorkFolder;
    c.printing = true;
    c.prepare = preparerOf(job);
    return c;
}

QList<Command> reportCommands()
{
    QList<Command> list;
    for (const ReportJob &job : reportJobs()) {
        // Jobs without a builder get no command.
        if (job.build)
            list << reportCommand(job);
    }
    return list;
}

} // namespace cli

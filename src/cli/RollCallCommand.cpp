/*
 * Implements the roll-call command, which either saves one day's roll for a section or lists the
 * sections whose roll is missing on a date. prepareRollCall checks the arguments into a Request
 * and returns a closure that calls run. run opens the school database and, with --missing, only
 * prints the missing sections. Otherwise it finds the grade and section by name or code and checks
 * the date against the school year, weekends and the future. It also checks that every student
 * number belongs to the section, settles the term, and saves through RollCall::save with a marking
 * function. With --dry-run, save is told not to write, and the same counts are printed as a
 * forecast.
 */
#include "Commands.h"
#include "Options.h"

#include "data/AppError.h"
#include "data/ClassDirectory.h"
#include "data/Database.h"
#include "data/Locations.h"
#include "data/OutputFile.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolSession.h"
#include "rollcall/RollCall.h"

#include <QDate>
#include <QSet>

namespace cli {

namespace {

using namespace rollcall;

struct Request
{
    data::HijriDate date;
    data::RecordKind kind = data::RecordKind::Absence;
    // When set, only the date and kind are used; prepareRollCall refuses the saving options
    // alongside it.
    bool missing = false;
    QString grade;
    QString section;
    QStringList absent;  // unexcused
    QStringList excused; // excused
    // The reason code given to unexcused students; it stays 0 when --reason is left out.
    int reason = 0;
    // Empty means the term is worked out from the calendar during run.
    std::optional<int> term;
    bool confirmed = false;
    bool dryRun = false;
};

// Parts are split on commas, trimmed, and kept only when not blank: " 12, 7,,9 " gives 12, 7 and
// 9. An empty option value gives an empty list, which means no one.
QStringList numberList(const Arguments &args, const QString &name)
{
    QStringList numbers;
    for (const QString &part : args.value(name).split(QLatin1Char(','), Qt::SkipEmptyParts)) {
        const QString number = part.trimmed();
        if (!number.isEmpty())
            numbers << number;
    }
    return numbers;
}

// A grade or section by its name, or else by its code written in digits.
std::optional<data::ClassChoice> choose(const QList<data::ClassChoice> &choices,
                                        const QString &wanted)
{
    // All names are searched before any code, so when one entry's name equals another entry's
    // code, the entry with that name is chosen.
    for (const data::ClassChoice &c : choices) {
        if (c.name == wanted)
            return c;
    }
    for (const data::ClassChoice &c : choices) {
        if (c.code.toString() == wanted)
            return c;
    }
    return std::nullopt;
}

void run(const Request &r, const data::SchoolSession &session, Output &output)
{
    data::Database school = session.school();
    RollCall roll(school);
    if (r.missing) {
        const QList<MissingSection> missing = roll.missing(r.date, r.kind);
        output.done(
            missing.isEmpty()
                ? QStringLiteral("سُجل تحضير كل الفصول في %1").arg(data::hijriText(r.date))
                : QStringLiteral("فصول لم يُسجل تحضيرها في %1:").arg(data::hijriText(r.date)));
        // A line per section, grade and section apart, for scripts.
        for (const MissingSection &m : missing)
            output.done(m.grade + QLatin1Char('\t') + m.section);
        return;
    }

    const data::ClassDirectory classes(school);
    const auto grade = choose(classes.gradeRows(), r.grade);
    if (!grade)
        throw Refusal(QStringLiteral("لا يوجد صف باسم أو رمز \"%1\"").arg(r.grade));
    // Sections are listed under the chosen grade's code, so a section is found only within that
    // grade.
    const auto section = choose(classes.sections(grade->code.toLongLong()), r.section);
    if (!section)
        throw Refusal(QStringLiteral("لا يوجد في الصف %1 فصل باسم أو رمز \"%2\"")
                          .arg(grade->name, r.section));
    // Another school year is never meant: --confirm does not let it through.
    QString notice;
    // The calendar may report a notice about how it was read; that notice is shown before any
    // refusal that follows.
    const data::SchoolCalendar calendar = session.calendar(&notice);
    if (!notice.isEmpty())
        output.notice(notice);
    const data::SchoolYearSpan year = calendar.year();
    // This refusal runs before the --confirm and --dry-run checks, so neither flag lets a date
    // outside the school year through.
    if (!year.contains(r.date))
        throw Refusal(data::outsideYearText(r.date, year) + QStringLiteral("، فلا يحفظ له تحضير"));
    // What the window asks before writing, the command wants said outright.
    const QDate civil = data::civilDate(r.date);
    // Friday and Saturday are treated as the weekend. A dry run is let through as well, since it
    // writes nothing.
    if (!r.confirmed && !r.dryRun &&
        (civil.dayOfWeek() == Qt::Friday || civil.dayOfWeek() == Qt::Saturday)) {
        throw Refusal(QStringLiteral("يوم %1 عطلة نهاية الأسبوع؛ أضف --confirm لحفظ التحضير له")
                          .arg(data::hijriText(r.date)));
    }
    // A date after today needs --confirm, unless this is only a dry run.
    if (!r.confirmed && !r.dryRun && civil > QDate::currentDate()) {
        throw Refusal(QStringLiteral("يوم %1 لم يأت بعد؛ أضف --confirm لحفظ التحضير له")
                          .arg(data::hijriText(r.date)));
    }

    const RollKey key{r.date, r.kind, grade->code.toLongLong(), section->code.toLongLong()};
    const QList<RollStudent> students = roll.load(key);
    QSet<QString> known;
    for (const RollStudent &s : students)
        known.insert(s.number);
    QStringList unknown;
    // Every given number that is not on the section's roll is collected, so the refusal names them
    // all at once, and nothing is saved.
    for (const QString &number : r.absent + r.excused) {
        if (!known.contains(number))
            unknown << number;
    }
    if (!unknown.isEmpty()) {
        throw Refusal(QStringLiteral("ليسوا من طلاب الفصل %1 / %2: %3")
                          .arg(grade->name, section->name, unknown.join(QLatin1Char(','))));
    }
    // 0 is only a placeholder: either --term supplies the term, or the calendar does, or the run
    // is refused.
    int term = r.term.value_or(0);
    if (!r.term) {
        const data::DayTerm dayTerm = calendar.termOf(r.date);
        if (!dayTerm.isKnown())
            throw Refusal(QStringLiteral("لا يُعرف الفصل الدراسي ليوم %1: لا بداية محفوظة للفصل "
                                         "الثاني ولا سجلات تدل عليه؛ أضف --term 1 أو --term 2")
                              .arg(data::hijriText(r.date)));
        term = dayTerm.term;
    }
    // Marked on the roll as it stands when the save begins (an excused
    // student keeps the free reason held then), not as it was read above.
    const auto mark = [&r](QList<RollStudent> &roll) {
        // Every student not listed has their mark cleared, so the saved roll is exactly the lists
        // given. An excused student keeps a remark only if they were already marked excused.
        for (RollStudent &s : roll) {
            if (r.excused.contains(s.number))
                s.mark = {true, true, 0, s.mark.excused ? s.mark.remark : QString()};
            else if (r.absent.contains(s.number))
                s.mark = {true, false, r.reason, {}};
            else
                s.mark = {};
        }
    };
    // The last argument is false on a dry run, so save works out the added, changed and removed
    // counts without writing them.
    const RollChanges changes = roll.save(key, term, RollCall::Marking(mark), !r.dryRun);
    output.done(QStringLiteral("%1 %2، وتغيير %3، وحذف %4 (%5، الفصل الدراسي %6)")
                    .arg(r.dryRun ? QStringLiteral("سيجري: إضافة") : QStringLiteral("تم: إضافة"))
                    .arg(changes.added)
                    .arg(changes.changed)
                    .arg(changes.removed)
                    .arg(data::hijriText(r.date))
                    .arg(term));
}

Work prepareRollCall(const Arguments &args)
{
    Request r;
    r.date = data::parseHijri(args.value(QStringLiteral("date")));
    // The date must be a valid Hijri date and must also convert to a valid civil date, because run
    // uses the civil date for the weekend and future checks.
    if (!r.date.isValid() || !data::civilDate(r.date).isValid())
        throw UsageError{
            QStringLiteral("قيمة --date يوم هجري بالأرقام على صورة D/M/Y، مثل 5/7/1448")};
    const QString kind = args.value(QStringLiteral("kind"));
    // An empty --kind means absence; it is allowed to be empty only with --missing, because saving
    // requires it below.
    if (kind == QStringLiteral("lateness"))
        r.kind = data::RecordKind::Lateness;
    else if (!kind.isEmpty() && kind != QStringLiteral("absence"))
        throw UsageError{QStringLiteral("قيمة --kind هي absence أو lateness")};
    r.missing = args.isSet(QStringLiteral("missing"));
    const QStringList rollOptions = {QStringLiteral("grade"),   QStringLiteral("section"),
                                     QStringLiteral("absent"),  QStringLiteral("excused"),
                                     QStringLiteral("reason"),  QStringLiteral("term"),
                                     QStringLiteral("confirm"), QStringLiteral("dry-run")};
    // The listing takes only the date and kind, so any saving option given with --missing is
    // refused rather than ignored.
    if (r.missing) {
        for (const QString &name : rollOptions) {
            if (args.isSet(name))
                throw UsageError{QStringLiteral("الخيار --%1 لا يجتمع مع --missing").arg(name)};
        }
        return [r](const data::SchoolSession &session, Output &output) { run(r, session, output); };
    }
    for (const char *name : {"kind", "grade", "section"}) {
        if (args.value(QLatin1String(name)).isEmpty())
            throw UsageError{QStringLiteral("الخيار --%1 مطلوب").arg(QLatin1String(name))};
    }
    // An empty list counts as given, so --absent "" saves a roll with no one marked.
    if (!args.isSet(QStringLiteral("absent")) && !args.isSet(QStringLiteral("excused")))
        throw UsageError{QStringLiteral(
            "اذكر الطلاب المحددين بـ --absent أو --excused (قائمة فارغة تعني: لا أحد)")};
    r.grade = args.value(QStringLiteral("grade"));
    r.section = args.value(QStringLiteral("section"));
    r.absent = numberList(args, QStringLiteral("absent"));
    r.excused = numberList(args, QStringLiteral("excused"));
    // A student in both lists is refused, because the mark function would otherwise silently treat
    // them as excused.
    for (const QString &number : r.absent) {
        if (r.excused.contains(number))
            throw UsageError{QStringLiteral("الطالب %1 في --absent و --excused معاً").arg(number)};
    }
    // Reason codes run from 0 to one less than the number of reasons for this kind.
    const int reasons = int(rollReasons(r.kind).size()) - 1;
    r.reason = args.number(QStringLiteral("reason"), 0, reasons).value_or(0);
    r.term = args.number(QStringLiteral("term"), 1, 2);
    r.confirmed = args.isSet(QStringLiteral("confirm"));
    r.dryRun = args.isSet(QStringLiteral("dry-run"));
    return [r](const data::SchoolSession &session, Output &output) {
        try {
            run(r, session, output);
        } catch (const data::UserError &) {
            throw;
        } catch (const data::AppError &e) {
            const QString lead =
                QStringLiteral("تعذر حفظ التحضير، ولم يتغير شيء في قاعدة بيانات المدرسة.");
            if (data::isDiskFull(e))
                throw Refusal(data::leadAndError(lead, e), e.technicalText());
            throw Refusal(lead, e.fullText());
        }
    };
}

// The shared --grade and --section, which the roll call also takes by code.
Option byNameOrCode(Option option)
{
    // The shared option's help text gets words appended saying that a code is accepted too,
    // matching what choose accepts.
    option.description += QStringLiteral(" أو رمزه");
    return option;
}

} // namespace

Command rollCallCommand()
{
    Command c;
    c.words = QStringList{QStringLiteral("roll-call")};
    c.summary = QStringLiteral("يحفظ تحضير يوم لفصل (الغياب أو التأخير)، أو يعرض الفصول التي لم "
                               "يسجل تحضيرها.");
    c.options = {
        {QStringLiteral("date"), QStringLiteral("D/M/Y"), QStringLiteral("اليوم، بالتاريخ الهجري"),
         true},
        {QStringLiteral("kind"), QStringLiteral("absence|lateness"),
         QStringLiteral("الغياب أو التأخير (بدونه مع --missing: الغياب)")},
        byNameOrCode(gradeOption()),
        byNameOrCode(sectionOption()),
        {QStringLiteral("absent"), QStringLiteral("N1,N2,..."),
         QStringLiteral("أرقام الطلاب المحددين بدون عذر"), false, true},
        {QStringLiteral("excused"), QStringLiteral("N1,N2,..."),
         QStringLiteral("أرقام الطلاب المحددين بعذر"), false, true},
        {QStringLiteral("reason"), QStringLiteral("CODE"),
         QStringLiteral("رمز السبب لمن هم بدون عذر (0 بلا سبب)")},
        {QStringLiteral("term"), QStringLiteral("N"),
         QStringLiteral("الفصل الدراسي (بدونه: من بداية الفصل الثاني المحفوظة، وإلا من سجلات "
                        "المدرسة المؤرخة)")},
        {QStringLiteral("confirm"), QString(),
         QStringLiteral("يؤكد الحفظ ليوم عطلة نهاية الأسبوع أو يوم لم يأت (لا ليوم من عام دراسي "
                        "آخر)")},
        {QStringLiteral("dry-run"), QString(), QStringLiteral("يعرض ما سيتغير دون أن يكتب شيئاً")},
        {QStringLiteral("missing"), QString(),
         QStringLiteral("يعرض الفصول التي لم يسجل تحضيرها في اليوم")},
    };
    // The command needs both the school and the working database.
    c.needs = Needs::Both;
    c.prepare = prepareRollCall;
    return c;
}

} // namespace cli

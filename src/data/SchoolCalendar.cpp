/*
 * Works out a school's year span and the term of a day. readCalendar gathers the facts in order:
 * the year name from the working database, the saved term-2 start from the program store, then the
 * school's dated records. SchoolCalendar prefers a saved start over what the records suggest, and
 * the free functions turn terms and spans into display text.
 */
#include "SchoolCalendar.h"

#include "Settings.h"

#include "Database.h"
#include "Locations.h"
#include "ProgramStore.h"
#include "RecordStore.h"
#include "WorkingSchema.h"

#include <QFileInfo>

#include <algorithm>

namespace data {

namespace {

// The four-digit years written in a name, in Latin or Arabic-Indic digits.
QList<int> yearsIn(const QString &name)
{
    // Digits build up a run that is checked when a non-digit or the end closes it: "1445-1446"
    // gives both years, while "14456" (five digits) or "1299" (below 1300) gives nothing.
    QList<int> years;
    int value = 0;
    int digits = 0;
    auto flush = [&] {
        if (digits == 4 && value >= 1300)
            years.append(value);
        value = 0;
        digits = 0;
    };
    for (const QChar c : name) {
        const int d = c.digitValue();
        if (d >= 0) {
            value = value * 10 + d;
            ++digits;
        } else {
            flush();
        }
    }
    flush();
    return years;
}

// A year and the first three months of the next.
SchoolYearSpan spanOfYear(int year)
{
    // For 1445 the span runs from day 1 of month 1 of 1445 to day 30 of month 3 of 1446.
    return {QString(), {1, 1, year}, {30, 3, year + 1}};
}

} // namespace

QString termName(int term)
{
    switch (term) {
    case 1:
        return QStringLiteral("الفصل الدراسي الأول");
    case 2:
        return QStringLiteral("الفصل الدراسي الثاني");
    default:
        return QStringLiteral("الفصل الدراسي %1").arg(term);
    }
}

QString schoolYear(const Database &working)
{
    return working.scalar(QStringLiteral("SELECT aamd FROM mudeer ORDER BY rowid LIMIT 1"))
        .toString()
        .trimmed();
}

bool SchoolYearSpan::contains(const HijriDate &day) const
{
    // A span with unknown bounds takes in every day, so it rejects nothing.
    return !isKnown() || (first <= day && day <= last);
}

QString SchoolYearSpan::text() const
{
    return name.isEmpty() ? QString::number(first.year) : name;
}

SchoolYearSpan SchoolCalendar::spanOfName(const QString &name)
{
    const QList<int> years = yearsIn(name);
    if (years.isEmpty())
        return {name, {}, {}};
    // Two different years, as in "1445-1446", span from the first day of the lower year to day 30
    // of month 12 of the higher one.
    const int low = *std::min_element(years.cbegin(), years.cend());
    const int high = *std::max_element(years.cbegin(), years.cend());
    SchoolYearSpan span =
        low == high ? spanOfYear(low) : SchoolYearSpan{QString(), {1, 1, low}, {30, 12, high}};
    span.name = name;
    return span;
}

SchoolYearSpan SchoolCalendar::year() const
{
    SchoolYearSpan span = spanOfName(m_facts.yearName);
    if (span.isKnown())
        return span;
    // When the name holds no year, the saved term-2 start, or failing that the first record, picks
    // the year, and the name is kept for display.
    std::optional<HijriDate> from = m_facts.savedTerm2Start;
    if (!from)
        from = m_facts.firstRecord;
    if (!from)
        return span;
    span = spanOfYear(from->year);
    span.name = m_facts.yearName;
    return span;
}

DayTerm SchoolCalendar::termOf(const HijriDate &day) const
{
    // A saved start wins over the records: a day before it is term 1, and that day and later are
    // term 2.
    if (const auto &start = m_facts.savedTerm2Start)
        return {day < *start ? 1 : 2, TermSource::Saved, start};
    if (const auto &start = m_facts.firstTerm2Record)
        return {day < *start ? 1 : 2, TermSource::Records, start};
    // With no term-2 record, only days up to the last term-1 record can be placed; later days get
    // the default DayTerm.
    if (m_facts.lastTerm1Record && day <= *m_facts.lastTerm1Record)
        return {1, TermSource::Records, std::nullopt};
    return {};
}

QString termSourceText(const DayTerm &term)
{
    switch (term.source) {
    case TermSource::Saved:
        return QStringLiteral("من بداية الفصل الثاني المحفوظة (%1)")
            .arg(hijriText(*term.term2Start));
    case TermSource::Records:
        return term.term2Start
                   ? QStringLiteral("من سجلات المدرسة: أول يوم مسجل في الفصل الثاني %1. "
                                    "احفظه بداية للفصل الثاني إن صح")
                         .arg(hijriText(*term.term2Start))
                   : QStringLiteral("من سجلات المدرسة: اليوم لا يتجاوز آخر يوم مسجل في الفصل "
                                    "الأول");
    case TermSource::Unknown:
        break;
    }
    return QStringLiteral("الفصل غير معروف: لا بداية محفوظة للفصل الثاني ولا سجلات تدل عليه. "
                          "اختر الفصل أو احفظ بداية الفصل الثاني");
}

QString outsideYearText(const HijriDate &day, const SchoolYearSpan &year)
{
    return QStringLiteral("يوم %1 ليس من العام الدراسي %2 (من %3 إلى %4)")
        .arg(hijriText(day), year.text(), hijriText(year.first), hijriText(year.last));
}

std::optional<HijriDate> savedTerm2Start(const ProgramStore &store, const QString &school)
{
    // Stored text that does not parse to a valid date counts as no saved start.
    const HijriDate date =
        parseHijri(settings::value(store, ProgramStore::key(school), settings::term2Start));
    return date.isValid() ? std::optional(date) : std::nullopt;
}

void saveTerm2Start(ProgramStore &store, const QString &school, const HijriDate &start)
{
    settings::setValue(store, ProgramStore::key(school), settings::term2Start, hijriText(start));
}

SchoolCalendar readCalendar(const Locations &locations, QString *notice)
{
    CalendarFacts facts;
    // Without a working database, the year name stays empty.
    if (QFileInfo::exists(locations.workingDbPath()))
        facts.yearName = schoolYear(openWorking(locations.workingDbPath()));
    const ProgramStore store(locations.workDir);
    if (notice)
        *notice = store.notice();
    facts.savedTerm2Start = savedTerm2Start(store, locations.schoolCode);
    // The records of the school year only, when the year is known by now: a
    // stray record of another year says nothing of this one's terms.
    const SchoolYearSpan span = SchoolCalendar(facts).year();
    // Without a school database, the calendar rests on the name and the saved start alone.
    if (!QFileInfo::exists(locations.schoolDbPath))
        return SchoolCalendar(std::move(facts));
    const Database school = Database::open(locations.schoolDbPath);
    // The span was found before firstRecord was set, so it comes only from the name or the saved
    // start; an unknown span reads every dated record.
    const DatedTerms dated = span.isKnown() ? RecordStore(school).datedTerms(span.first, span.last)
                                            : RecordStore(school).datedTerms();
    facts.firstTerm2Record = dated.firstTerm2;
    facts.lastTerm1Record = dated.lastTerm1;
    facts.firstRecord = dated.first;
    return SchoolCalendar(std::move(facts));
}

} // namespace data

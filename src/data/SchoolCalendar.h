#pragma once

#include "Dates.h"

#include <QString>

#include <optional>

namespace data {

class Database;
class ProgramStore;
struct Locations;

// "الفصل الدراسي الأول" or "الفصل الدراسي الثاني"; another term by its number.
QString termName(int term);

// The school year as the working database names it: aamd of the first row of
// mudeer, trimmed; empty when there is none. The register keeps it with every
// notice and the sheets print it in their titles.
QString schoolYear(const Database &working);

// The days a school year spans, both ends included. A name of one year
// ("1447") spans that Hijri year and the first three months of the next,
// where a school year that began late in the year ends; a name of two years
// ("1446/1447") spans both. Without a readable name the year is taken from
// the saved start of term 2, else from the school's earliest dated record.
struct SchoolYearSpan
{
    QString name; // as the working database names it; may be empty
    HijriDate first;
    HijriDate last;

    bool isKnown() const { return first.isValid(); }
    // Every day belongs to a year that is not known.
    bool contains(const HijriDate &day) const;
    // The name, else the first year of the span.
    QString text() const;
};

// Where the term of a day came from.
enum class TermSource {
    Saved,   // the start of term 2 the clerk saved for the school
    Records, // the school's dated records
    Unknown,
};

struct DayTerm
{
    int term = 0; // 1 or 2; 0 when unknown
    TermSource source = TermSource::Unknown;
    // The start of term 2 the term rests on: the saved one, or the earliest
    // dated record of term 2.
    std::optional<HijriDate> term2Start;

    bool isKnown() const { return term == 1 || term == 2; }
};

// What the calendar rests on.
struct CalendarFacts
{
    QString yearName; // mudeer.aamd, trimmed
    std::optional<HijriDate> savedTerm2Start;
    // Of the dated records within the school year (or every dated record,
    // the year not being known): the earliest of term 2, the latest of term
    // 1 and the earliest of all.
    std::optional<HijriDate> firstTerm2Record;
    std::optional<HijriDate> lastTerm1Record;
    std::optional<HijriDate> firstRecord;
};

// The school's calendar: its school year and the term of each day. The roll
// call, the notices, the card, the warnings and the charts take the term of a
// day from here, so they agree.
class SchoolCalendar
{
public:
    SchoolCalendar() = default;
    explicit SchoolCalendar(CalendarFacts facts) : m_facts(std::move(facts)) {}

    const CalendarFacts &facts() const { return m_facts; }

    SchoolYearSpan year() const;

    // From the saved start of term 2: term 2 from that day on. Else from the
    // dated records: term 2 from the earliest dated record of term 2, term 1
    // up to the latest dated record of term 1. Else unknown.
    DayTerm termOf(const HijriDate &day) const;

    // The year a name gives, without the records ("1447" or "1446/1447");
    // an invalid span when the name holds no year.
    static SchoolYearSpan spanOfName(const QString &name);

private:
    CalendarFacts m_facts;
};

// Where a day's term came from, as the roll call window says it.
QString termSourceText(const DayTerm &term);

// "يوم 5/7/1448 ليس من العام الدراسي 1447 (من 1/1/1447 إلى 30/3/1448)".
QString outsideYearText(const HijriDate &day, const SchoolYearSpan &year);

// The start of term 2 the clerk saved for a school (setting term2_start of
// the program's database, "D/M/Y"), or nothing. Throws DbError.
std::optional<HijriDate> savedTerm2Start(const ProgramStore &store, const QString &school);
void saveTerm2Start(ProgramStore &store, const QString &school, const HijriDate &start);

// The calendar of the chosen school: the year from the working database (when
// it exists), the saved start from the program's database and the dated
// records from the school database. Throws DbError. `notice` gets what the
// user must be told about opening the program's database (a damaged one set
// aside).
SchoolCalendar readCalendar(const Locations &locations, QString *notice = nullptr);

} // namespace data

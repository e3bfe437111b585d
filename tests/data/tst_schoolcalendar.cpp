/*
 * Checks SchoolCalendar, which decides from CalendarFacts which term a Hijri day falls in and
 * which days the school year covers. The facts are a saved term-2 start, the first term-2 record,
 * the last term-1 record, the year's name and the first dated record. A saved start takes
 * precedence over the records, and each answer carries its source. Data-driven cases feed the
 * facts in directly. The last test builds a school and a working database, reads the facts through
 * readCalendar, then saves a start through ProgramStore and reads them again.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "data/ProgramStore.h"
#include "data/SchoolCalendar.h"

using data::CalendarFacts;
using data::HijriDate;
using data::SchoolCalendar;
using data::TermSource;
using testsupport::SchoolFixture;

// Registers HijriDate so that QTest can carry it in data columns and QFETCH.
Q_DECLARE_METATYPE(data::HijriDate)

namespace {

// A typed empty optional, so the stream operator receives the column's own type and not
// std::nullopt_t.
std::optional<HijriDate> none()
{
    return std::nullopt;
}

} // namespace

class TestSchoolCalendar : public QObject
{
    Q_OBJECT
private slots:
    void termOfADay_data();
    void termOfADay();
    void yearBounds_data();
    void yearBounds();
    void readFromTheSchool();
};

void TestSchoolCalendar::termOfADay_data()
{
    QTest::addColumn<std::optional<HijriDate>>("saved");
    QTest::addColumn<std::optional<HijriDate>>("firstTerm2");
    QTest::addColumn<std::optional<HijriDate>>("lastTerm1");
    QTest::addColumn<HijriDate>("day");
    QTest::addColumn<int>("term");
    QTest::addColumn<int>("source");

    // Arguments run day, month, year, the same order as the HijriDate braces below.
    const auto d = [](int day, int month, int year) {
        return std::optional(HijriDate{day, month, year});
    };
    const int saved = int(TermSource::Saved);
    const int records = int(TermSource::Records);
    const int unknown = int(TermSource::Unknown);
    // With a saved start of 15/6/1448, earlier days are term 1 and the start and later days are
    // term 2; whole dates are compared, so 1/9/1448 is after it and 20/11/1447 before.
    QTest::newRow("saved: day before the start")
        << d(15, 6, 1448) << none() << none() << HijriDate{14, 6, 1448} << 1 << saved;
    QTest::newRow("saved: the start itself")
        << d(15, 6, 1448) << none() << none() << HijriDate{15, 6, 1448} << 2 << saved;
    QTest::newRow("saved: later month, earlier day")
        << d(15, 6, 1448) << none() << none() << HijriDate{1, 9, 1448} << 2 << saved;
    QTest::newRow("saved: previous year, later month")
        << d(15, 6, 1448) << none() << none() << HijriDate{20, 11, 1447} << 1 << saved;
    // The records put term 2 from 1/6, but the saved 15/6 decides, so 5/6 is term 1.
    QTest::newRow("saved wins over the records")
        << d(15, 6, 1448) << d(1, 6, 1448) << none() << HijriDate{5, 6, 1448} << 1 << saved;
    // Without a saved start, the first term-2 record opens term 2 from that very day.
    QTest::newRow("records: on the first term-2 day")
        << none() << d(3, 7, 1447) << d(28, 6, 1447) << HijriDate{3, 7, 1447} << 2 << records;
    QTest::newRow("records: a term-2 month")
        << none() << d(3, 7, 1447) << d(28, 6, 1447) << HijriDate{10, 10, 1447} << 2 << records;
    QTest::newRow("records: before the first term-2 day")
        << none() << d(3, 7, 1447) << none() << HijriDate{2, 7, 1447} << 1 << records;
    // With term-1 records only, days up to the last one are term 1; a later day could be either,
    // so the answer is 0 with Unknown.
    QTest::newRow("records of term 1 only, day within them")
        << none() << none() << d(5, 7, 1448) << HijriDate{5, 7, 1448} << 1 << records;
    QTest::newRow("records of term 1 only, day after them")
        << none() << none() << d(5, 7, 1448) << HijriDate{6, 7, 1448} << 0 << unknown;
    QTest::newRow("nothing known")
        << none() << none() << none() << HijriDate{5, 7, 1448} << 0 << unknown;
}

void TestSchoolCalendar::termOfADay()
{
    QFETCH(std::optional<HijriDate>, saved);
    QFETCH(std::optional<HijriDate>, firstTerm2);
    QFETCH(std::optional<HijriDate>, lastTerm1);
    QFETCH(HijriDate, day);
    QFETCH(int, term);
    QFETCH(int, source);
    CalendarFacts facts;
    facts.savedTerm2Start = saved;
    facts.firstTerm2Record = firstTerm2;
    facts.lastTerm1Record = lastTerm1;
    // termOf needs only the facts; the result pairs a term number, 0 when unknown, with its
    // source.
    const data::DayTerm got = SchoolCalendar(facts).termOf(day);
    QCOMPARE(got.term, term);
    QCOMPARE(int(got.source), source);
    // isKnown must agree with a nonzero term.
    QCOMPARE(got.isKnown(), term != 0);
    // The window says where the term came from, in Arabic.
    QVERIFY(!data::termSourceText(got).isEmpty());
}

void TestSchoolCalendar::yearBounds_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<std::optional<HijriDate>>("firstRecord");
    QTest::addColumn<HijriDate>("day");
    QTest::addColumn<bool>("inside");

    const std::optional<HijriDate> noRecord;
    // Year 1447 spills into the next year at least through 30/3/1448 but does not reach 5/7/1448.
    QTest::newRow("a term-1 day") << "1447" << noRecord << HijriDate{15, 3, 1447} << true;
    QTest::newRow("the year's last month") << "1447" << noRecord << HijriDate{29, 12, 1447} << true;
    QTest::newRow("early in the next year") << "1447" << noRecord << HijriDate{10, 1, 1448} << true;
    QTest::newRow("end of the spill") << "1447" << noRecord << HijriDate{30, 3, 1448} << true;
    QTest::newRow("the next school year") << "1447" << noRecord << HijriDate{5, 7, 1448} << false;
    QTest::newRow("the year before") << "1447" << noRecord << HijriDate{29, 12, 1446} << false;
    // A civil date written as Hijri: year 2025.
    QTest::newRow("Gregorian-looking date") << "1447" << noRecord << HijriDate{1, 9, 2025} << false;
    // The test trims names before use, so this reads as 1447.
    QTest::newRow("blanks round the name")
        << " 1447 " << noRecord << HijriDate{5, 7, 1448} << false;
    // Arabic-Indic digits and a trailing era mark still give year 1447.
    QTest::newRow("Arabic-Indic digits") << "١٤٤٧ هـ" << noRecord << HijriDate{1, 5, 1447} << true;
    // With two years named the span ends with the later year: 20/11/1447 is inside, and 1/1/1448
    // is already outside, unlike with the single name 1447.
    QTest::newRow("two years named") << "1446/1447" << noRecord << HijriDate{20, 11, 1447} << true;
    QTest::newRow("two years named, after")
        << "1446/1447" << noRecord << HijriDate{1, 1, 1448} << false;
    // With no name the year is placed from the first record, 4/3/1448: 5/7/1448 is inside and
    // 5/7/1449 outside.
    QTest::newRow("no name: from the records")
        << "" << std::optional(HijriDate{4, 3, 1448}) << HijriDate{5, 7, 1448} << true;
    QTest::newRow("no name: records of another year")
        << "" << std::optional(HijriDate{4, 3, 1448}) << HijriDate{5, 7, 1449} << false;
    // With no name and no record the span contains any day, even a civil-looking one.
    QTest::newRow("nothing known: every day") << "" << noRecord << HijriDate{1, 9, 2025} << true;
}

void TestSchoolCalendar::yearBounds()
{
    QFETCH(QString, name);
    QFETCH(std::optional<HijriDate>, firstRecord);
    QFETCH(HijriDate, day);
    QFETCH(bool, inside);
    CalendarFacts facts;
    facts.yearName = name.trimmed();
    facts.firstRecord = firstRecord;
    const data::SchoolYearSpan year = SchoolCalendar(facts).year();
    QCOMPARE(year.contains(day), inside);
    // Every day refused gets a message that quotes the day in its Hijri text.
    if (!inside)
        QVERIFY(data::outsideYearText(day, year).contains(data::hijriText(day)));
}

// The facts as the program reads them: the name from the working database,
// trimmed; the saved start; the dated records of the school year only.
void TestSchoolCalendar::readFromTheSchool()
{
    SchoolFixture fx;
    data::Database school = fx.createSchool();
    // Term 1 in months 3-6, term 2 from 3/7; an undated term-2 record and a
    // stray term-2 record of the year before say nothing of the dates.
    SchoolFixture::addAbsence(school, "1", 1, "2", 1, 10, 3, 1447);
    SchoolFixture::addAbsence(school, "1", 2, "2", 1, 28, 6, 1447);
    SchoolFixture::addLateness(school, "1", 1, 2, 2, 3, 7, 1447);
    SchoolFixture::addAbsence(school, "1", 3, "2", 2, 9, 8, 1447);
    SchoolFixture::addAbsence(school, "1", 4, "2", 2);
    SchoolFixture::addAbsence(school, "1", 5, "2", 2, 1, 9, 1446);
    data::Database working = fx.createWorking();
    // The name is stored with blanks, so readCalendar and schoolYear must both trim it.
    working.exec(QStringLiteral("INSERT INTO mudeer (aamd) VALUES (' 1447 ')"));

    const data::Locations locations = fx.locations();
    SchoolCalendar calendar = data::readCalendar(locations);
    QCOMPARE(data::schoolYear(working), QStringLiteral("1447"));
    QCOMPARE(calendar.facts().yearName, QStringLiteral("1447"));
    // The undated and previous-year term-2 records are ignored, so the first term-2 date,
    // 3/7/1447, comes from the lateness record.
    QCOMPARE(calendar.facts().firstTerm2Record, std::optional(HijriDate{3, 7, 1447}));
    QCOMPARE(calendar.facts().lastTerm1Record, std::optional(HijriDate{28, 6, 1447}));
    QCOMPARE(calendar.termOf({10, 10, 1447}).term, 2);
    QCOMPARE(calendar.termOf({10, 10, 1447}).source, TermSource::Records);

    {
        // Scoped so the store is closed before readCalendar reads the saved start from the same
        // work folder.
        data::ProgramStore store(locations.workDir);
        data::saveTerm2Start(store, locations.schoolCode, {20, 6, 1447});
    }
    calendar = data::readCalendar(locations);
    // The saved start 20/6/1447 now decides, making 25/6 term 2 although the records start term 2
    // at 3/7.
    QCOMPARE(calendar.termOf({25, 6, 1447}).term, 2);
    QCOMPARE(calendar.termOf({25, 6, 1447}).source, TermSource::Saved);
}

TAVRIN_TEST_MAIN(TestSchoolCalendar)
#include "tst_schoolcalendar.moc"

/*
 * Tests the attendance statement functions directly. It covers the statement wording, the walk of
 * dates a range covers, the per-field and whole-range checks of the six date fields, and
 * writeStatements and clearStatements on a fixture database. Helpers turn "d/m/y" strings into
 * RangeFields and Selection values and read the mwazab_1 column back. They show null as "<null>"
 * so that it differs from an empty statement. The database cases check how counts depend on the
 * term or the date, that only enrolled students are written, that refusals change nothing, and
 * that an engine error part-way through leaves every statement as it was.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "attendance/AttendanceStatements.h"

#include <QSet>

using namespace attendance;
using testsupport::SchoolFixture;

class TestAttendanceStatements : public QObject
{
    Q_OBJECT
private slots:
    void statementText_data();
    void statementText();
    void datesInRange_data();
    void datesInRange();
    void fieldMessage_data();
    void fieldMessage();
    void offendingFieldsInOrder();
    void checkRange_data();
    void checkRange();

    void termCounts_data();
    void termCounts();
    void refusalChangesNothing_data();
    void refusalChangesNothing();
    void noEnrolledStudentStillSucceeds();
    void rangeCounts_data();
    void rangeCounts();
    void rangeCountsFollowTheWalk_data();
    void rangeCountsFollowTheWalk();
    void datelessRecordsOnlyInTermModes();
    void writesAndClearsOnlyEnrolledStudents();
    void engineErrorLeavesAllStatements_data();
    void engineErrorLeavesAllStatements();
};

namespace {

const QString enrolledStatus = QStringLiteral("all1 = 1000");

// Day, month and year without padding, the same form monthDays builds, so walked dates can be
// compared as strings.
QString text(const HijriDate &d)
{
    return QStringLiteral("%1/%2/%3").arg(d.day).arg(d.month).arg(d.year);
}

QStringList dateTexts(const QList<HijriDate> &dates)
{
    QStringList out;
    for (const HijriDate &d : dates)
        out << text(d);
    return out;
}

// "d/m/y" days first to last of one month.
QStringList monthDays(int month, int year, int first, int last)
{
    QStringList out;
    for (int d = first; d <= last; ++d)
        out << QStringLiteral("%1/%2/%3").arg(d).arg(month).arg(year);
    return out;
}

// Splits each date on '/' into six fields ordered from-day, from-month, from-year, to-day,
// to-month, to-year. A missing part becomes an empty string, so "//" yields three empty fields.
// These positions are the field indices 0 to 5 used by fieldMessage.
RangeFields fields(const QString &from, const QString &to)
{
    const QStringList f = from.split(QLatin1Char('/'));
    const QStringList t = to.split(QLatin1Char('/'));
    return {f.value(0), f.value(1), f.value(2), t.value(0), t.value(1), t.value(2)};
}

Selection terms(bool term1, bool term2)
{
    Selection s;
    s.term1 = term1;
    s.term2 = term2;
    return s;
}

Selection range(const QString &from, const QString &to)
{
    Selection s;
    s.range = true;
    s.fields = fields(from, to);
    return s;
}

// Only for ranges a test expects to pass: a refusal aborts the whole run through qFatal with the
// message, rather than returning an empty range.
DateRange dateRange(const QString &from, const QString &to)
{
    const RangeCheck check = attendance::checkRange(fields(from, to));
    if (!check.range)
        qFatal("test range refused: %s", qPrintable(check.message));
    return *check.range;
}

QString statementOf(const data::Database &db, const QString &numberh)
{
    const QVariant v =
        db.scalar(QStringLiteral("SELECT mwazab_1 FROM st_student WHERE numberh = ?"), {numberh});
    // Null shows as "<null>" so that a cleared, empty statement and an unset one stay apart.
    return v.isNull() ? QStringLiteral("<null>") : v.toString();
}

QStringList allStatements(const data::Database &db)
{
    QStringList out;
    // Ordered by student number, so L1 comes before S1 and S2 in the expected lists.
    for (const data::Row &row :
         db.select(QStringLiteral("SELECT mwazab_1 FROM st_student ORDER BY numberh")))
        out << (row.value(QStringLiteral("mwazab_1")).isNull()
                    ? QStringLiteral("<null>")
                    : row.value(QStringLiteral("mwazab_1")).toString());
    return out;
}

void setAllStatements(data::Database &db, const QString &value)
{
    // No condition: every row, enrolled or not, gets the value.
    db.update(QStringLiteral("st_student"), {{QStringLiteral("mwazab_1"), value}});
}

// The student of the term cases: 2 excused records in term 1, 3 excused and
// 1 unexcused in term 2; a second student without records.
void termCaseSchool(data::Database &db)
{
    SchoolFixture::addStudent(db, QStringLiteral("S1"), {QStringLiteral("أحمد")}, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("S2"), {QStringLiteral("خالد")}, 1, 1);
    int serial = 0;
    // addAbsence given only the term leaves the date unset. Term modes count such records, while
    // range mode does not (see datelessRecordsOnlyInTermModes).
    for (int i = 0; i < 2; ++i)
        SchoolFixture::addAbsence(db, QStringLiteral("S1"), ++serial, QStringLiteral("1"), 1);
    for (int i = 0; i < 3; ++i)
        SchoolFixture::addAbsence(db, QStringLiteral("S1"), ++serial, QStringLiteral("1"), 2);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), ++serial, QStringLiteral("2"), 2);
}

} // namespace

void TestAttendanceStatements::statementText_data()
{
    QTest::addColumn<qint64>("excused");
    QTest::addColumn<qint64>("unexcused");
    QTest::addColumn<QString>("expected");
    QTest::newRow("3 and 0") << qint64(3) << qint64(0)
                             << QStringLiteral(" عدد الغياب بعذر:  3   عدد الغياب بدون عذر:  0");
    QTest::newRow("12 and 105") << qint64(12) << qint64(105)
                                << QStringLiteral(
                                       " عدد الغياب بعذر:  12   عدد الغياب بدون عذر:  105");
}

void TestAttendanceStatements::statementText()
{
    QFETCH(qint64, excused);
    QFETCH(qint64, unexcused);
    QFETCH(QString, expected);
    QCOMPARE(attendance::statementText(excused, unexcused), expected);
    // For the 3 and 0 case, the length 46 pins the exact spacing around the numbers.
    if (excused == 3 && unexcused == 0)
        QCOMPARE(attendance::statementText(excused, unexcused).size(), 46);
}

void TestAttendanceStatements::datesInRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QStringList>("expected");
    // The walk gives every month 30 days: 25/9 to 3/10 yields days 25 to 30 of month 9, then 1 to
    // 3 of month 10, nine dates in all.
    QTest::newRow("month end to next month")
        << "25/9/1430"
        << "3/10/1430" << monthDays(9, 1430, 25, 30) + monthDays(10, 1430, 1, 3);
    // Month 12 is followed by month 1 of the next year.
    QTest::newRow("year end to next year")
        << "20/12/1430"
        << "5/1/1431" << monthDays(12, 1430, 20, 30) + monthDays(1, 1431, 1, 5);
    // Counting the 336: 26 dates of month 3 (days 5 to 30), nine full months 4 to 12 for 270, then
    // 30 dates of month 1 and 10 of month 2 of 1431, so 26 + 270 + 30 + 10 = 336.
    QStringList long336 = monthDays(3, 1430, 5, 30);
    for (int m = 4; m <= 12; ++m)
        long336 += monthDays(m, 1430, 1, 30);
    long336 += monthDays(1, 1431, 1, 30) + monthDays(2, 1431, 1, 10);
    QTest::newRow("336 dates") << "5/3/1430"
                               << "10/2/1431" << long336;
    QTest::newRow("same month") << "5/9/1430"
                                << "12/9/1430" << monthDays(9, 1430, 5, 12);
    // Equal ends yield that single date.
    QTest::newRow("one day") << "30/12/1430"
                             << "30/12/1430" << monthDays(12, 1430, 30, 30);
}

void TestAttendanceStatements::datesInRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QStringList, expected);
    const QStringList dates = dateTexts(attendance::datesInRange(dateRange(from, to)));
    QCOMPARE(dates, expected);
    // For the long row, also checks the count and that no date repeats.
    if (from == QStringLiteral("5/3/1430")) {
        QCOMPARE(dates.size(), 336);
        QCOMPARE(QSet<QString>(dates.begin(), dates.end()).size(), 336);
    }
}

void TestAttendanceStatements::fieldMessage_data()
{
    QTest::addColumn<int>("field");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("expected"); // empty: the value passes
    const QString day = texts::dayOutOfRange;
    const QString month = texts::monthOutOfRange;
    const QString year = texts::yearOutOfRange;
    // The field indices follow fields(): 0 to 2 are the from-date, 3 to 5 the to-date. Days pass
    // from 1 to 30, months from 1 to 12 and years from 1400 to 1500; "00" is refused like 0.
    QTest::newRow("from-day 0") << 0 << "0" << day;
    QTest::newRow("from-day 31") << 0 << "31" << day;
    QTest::newRow("from-day 1") << 0 << "1" << QString();
    QTest::newRow("from-day 30") << 0 << "30" << QString();
    QTest::newRow("to-day 31") << 3 << "31" << day;
    QTest::newRow("to-day 00") << 3 << "00" << day;
    QTest::newRow("from-month 0") << 1 << "0" << month;
    QTest::newRow("from-month 13") << 1 << "13" << month;
    QTest::newRow("to-month 12") << 4 << "12" << QString();
    QTest::newRow("to-month 1") << 4 << "1" << QString();
    QTest::newRow("from-year 1399") << 2 << "1399" << year;
    QTest::newRow("from-year 1400") << 2 << "1400" << QString();
    QTest::newRow("to-year 1500") << 5 << "1500" << QString();
    QTest::newRow("to-year 1501") << 5 << "1501" << year;
    // An empty field passes here; checkRange reports it as incomplete instead.
    QTest::newRow("empty passes") << 2 << "" << QString();
    // Text that is not a whole number, or a number too long to convert, gets the field's range
    // message.
    QTest::newRow("not a number") << 0 << "1a" << day;
    QTest::newRow("too long a number") << 5 << "99999999999999999999999" << year;
}

void TestAttendanceStatements::fieldMessage()
{
    QFETCH(int, field);
    QFETCH(QString, value);
    QFETCH(QString, expected);
    QCOMPARE(attendance::fieldMessage(field, value).value_or(QString()), expected);
}

void TestAttendanceStatements::offendingFieldsInOrder()
{
    // Indices come back in field order, one for each offending field; empty fields do not offend.
    QCOMPARE(offendingFields({"31", "5", "1399", "", "13", "1430"}), QList<int>({0, 2, 4}));
    QCOMPARE(offendingFields({"", "", "", "", "", ""}), QList<int>());
    // The year message names both of its bounds.
    QVERIFY(texts::yearOutOfRange.contains(QStringLiteral("1400")));
    QVERIFY(texts::yearOutOfRange.contains(QStringLiteral("1500")));
}

void TestAttendanceStatements::checkRange_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected"); // empty: accepted
    const QString wrong = texts::datesWrong;
    const QString incomplete = texts::datesIncomplete;
    // Any empty part, in either date, makes the range incomplete.
    QTest::newRow("from-day empty") << "/3/1430"
                                    << "5/3/1430" << incomplete;
    QTest::newRow("to-year empty") << "1/3/1430"
                                   << "5/3/" << incomplete;
    QTest::newRow("all empty") << "//"
                               << "//" << incomplete;
    // A to-date earlier than the from-date is refused, whether the year, the month or the day
    // decides it.
    QTest::newRow("to-year earlier") << "1/3/1431"
                                     << "5/4/1430" << wrong;
    QTest::newRow("same year, to-month earlier") << "1/5/1430"
                                                 << "5/4/1430" << wrong;
    QTest::newRow("same month, to-day earlier") << "12/9/1430"
                                                << "5/9/1430" << wrong;
    // A to-date exactly one year after the from-date is refused, one day later is accepted, and a
    // to-year two past the from-year is refused whatever the months.
    QTest::newRow("exactly one year") << "1/3/1430"
                                      << "1/3/1431" << wrong;
    QTest::newRow("one year and a day") << "1/3/1430"
                                        << "2/3/1431" << QString();
    QTest::newRow("more than a year apart") << "1/3/1430"
                                            << "5/3/1432" << wrong;
    QTest::newRow("two years, other month") << "30/12/1430"
                                            << "1/1/1432" << wrong;
    QTest::newRow("same month, 5 to 12") << "5/9/1430"
                                         << "12/9/1430" << QString();
    QTest::newRow("5/9 to 3/10") << "5/9/1430"
                                 << "3/10/1430" << QString();
    QTest::newRow("one day") << "7/7/1430"
                             << "7/7/1430" << QString();
    // Crossing into the next year with an earlier month is accepted.
    QTest::newRow("next year, earlier month") << "5/9/1430"
                                              << "3/2/1431" << QString();
    // A day of 31 gets the field's range message, not a range verdict.
    QTest::newRow("day out of range") << "31/9/1430"
                                      << "3/10/1430" << texts::dayOutOfRange;
}

void TestAttendanceStatements::checkRange()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    const RangeCheck check = attendance::checkRange(fields(from, to));
    // Exactly one of message and range is set: the range exists only when the message is empty.
    QCOMPARE(check.message, expected);
    QCOMPARE(check.range.has_value(), expected.isEmpty());
}

void TestAttendanceStatements::termCounts_data()
{
    QTest::addColumn<bool>("term1");
    QTest::addColumn<bool>("term2");
    QTest::addColumn<QString>("expected");
    // From termCaseSchool: term 1 has 2 excused records, term 2 has 3 excused and 1 unexcused, and
    // both terms sum to 5 and 1.
    QTest::newRow("Check1 alone") << true << false << attendance::statementText(2, 0);
    QTest::newRow("both") << true << true << attendance::statementText(5, 1);
    QTest::newRow("Check2 alone") << false << true << attendance::statementText(3, 1);
}

void TestAttendanceStatements::termCounts()
{
    QFETCH(bool, term1);
    QFETCH(bool, term2);
    QFETCH(QString, expected);
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    termCaseSchool(db);
    // Every statement starts as "old", so the test can see which students were written.
    setAllStatements(db, QStringLiteral("old"));

    const Outcome outcome = writeStatements(db, terms(term1, term2));
    QVERIFY(outcome.done);
    QCOMPARE(outcome.message, texts::written);
    // Both enrolled students are counted, and S2, which has no records, gets zero counts.
    QCOMPARE(outcome.students, qint64(2));
    QCOMPARE(statementOf(db, QStringLiteral("S1")), expected);
    QCOMPARE(statementOf(db, QStringLiteral("S2")), attendance::statementText(0, 0));
}

void TestAttendanceStatements::refusalChangesNothing_data()
{
    QTest::addColumn<bool>("term1");
    QTest::addColumn<bool>("term2");
    QTest::addColumn<QString>("from"); // empty: no range
    QTest::addColumn<QString>("to");
    QTest::addColumn<QString>("expected");
    // With no term ticked and no range given, the refusal message is noTermChosen.
    QTest::newRow("nothing ticked")
        << false << false << QString() << QString() << texts::noTermChosen;
    QTest::newRow("range incomplete") << false << false << "1/3/1430"
                                      << "5/3/" << texts::datesIncomplete;
    QTest::newRow("range of one year") << false << false << "1/3/1430"
                                       << "1/3/1431" << texts::datesWrong;
}

void TestAttendanceStatements::refusalChangesNothing()
{
    QFETCH(bool, term1);
    QFETCH(bool, term2);
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(QString, expected);
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    termCaseSchool(db);
    setAllStatements(db, QStringLiteral("old"));

    // An empty from selects term mode; otherwise a range is built from the two dates.
    const Selection selection = from.isEmpty() ? terms(term1, term2) : range(from, to);
    const Outcome outcome = writeStatements(db, selection);
    QVERIFY(!outcome.done);
    QCOMPARE(outcome.message, expected);
    // A refused selection writes no statement.
    QCOMPARE(allStatements(db), QStringList({"old", "old"}));
}

void TestAttendanceStatements::noEnrolledStudentStillSucceeds()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    // The trailing 1001 adds a student who is not enrolled, and this is the only student.
    SchoolFixture::addStudent(db, QStringLiteral("L1"), {QStringLiteral("سالم")}, 1, 1, 1001);
    SchoolFixture::addAbsence(db, QStringLiteral("L1"), 1, QStringLiteral("1"), 1);
    setAllStatements(db, QStringLiteral("old"));

    // With no enrolled student nothing is checked or written.
    const Outcome outcome = writeStatements(db, terms(false, false));
    // The empty selection, which refusalChangesNothing shows refused, is accepted here: with zero
    // enrolled students the outcome is done with a count of 0.
    QVERIFY(outcome.done);
    QCOMPARE(outcome.message, texts::written);
    QCOMPARE(outcome.students, qint64(0));
    QCOMPARE(allStatements(db), QStringList({"old"}));
}

void TestAttendanceStatements::rangeCounts_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::addColumn<int>("excused");
    QTest::addColumn<int>("unexcused");
    // Records below: excused on 24/9, 25/9, 30/9, 31/9, 1/10, 3/10, 4/10 of 1430
    // and 30/12/1430, 1/1/1431; unexcused on 5/9, 12/9, 13/9 of 1430 and
    // 5/1/1431, 6/1/1431.
    QTest::newRow("25/9 to 3/10") << "25/9/1430"
                                  << "3/10/1430" << 4 << 0;
    // 30/12 and 1/1 are excused and 5/1 is unexcused, giving 2 and 1.
    QTest::newRow("20/12 to 5/1") << "20/12/1430"
                                  << "5/1/1431" << 2 << 1;
    // Only unexcused records, on 5/9 and 12/9, fall in this week.
    QTest::newRow("5/9 to 12/9") << "5/9/1430"
                                 << "12/9/1430" << 0 << 2;
    QTest::newRow("one day on a record") << "30/9/1430"
                                         << "30/9/1430" << 1 << 0;
    // Worked: the excused 24/9, 25/9, 30/9, 1/10 and 3/10 count while 31/9 is never walked, giving
    // 5; the unexcused 5/9, 12/9 and 13/9 give 3.
    QTest::newRow("5/9 to 3/10") << "5/9/1430"
                                 << "3/10/1430" << 5 << 3;
}

void TestAttendanceStatements::rangeCounts()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    QFETCH(int, excused);
    QFETCH(int, unexcused);
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    SchoolFixture::addStudent(db, QStringLiteral("S1"), {QStringLiteral("أحمد")}, 1, 1);
    int serial = 0;
    const QList<QList<int>> excusedDates{{24, 9, 1430}, {25, 9, 1430},  {30, 9, 1430},
                                         {31, 9, 1430}, {1, 10, 1430},  {3, 10, 1430},
                                         {4, 10, 1430}, {30, 12, 1430}, {1, 1, 1431}};
    const QList<QList<int>> unexcusedDates{
        {5, 9, 1430}, {12, 9, 1430}, {13, 9, 1430}, {5, 1, 1431}, {6, 1, 1431}};
    // Terms alternate: the range counts records of either term.
    auto add = [&](const QString &othr, const QList<int> &d) {
        ++serial;
        SchoolFixture::addAbsence(db, QStringLiteral("S1"), serial, othr, 1 + serial % 2, d.at(0),
                                  d.at(1), d.at(2));
    };
    for (const QList<int> &d : excusedDates)
        add(QStringLiteral("1"), d);
    for (const QList<int> &d : unexcusedDates)
        add(QStringLiteral("2"), d);

    // Range mode ignores the terms: every record on a walked date counts.
    const Outcome outcome = writeStatements(db, range(from, to));
    QVERIFY(outcome.done);
    QCOMPARE(statementOf(db, QStringLiteral("S1")), attendance::statementText(excused, unexcused));
}

void TestAttendanceStatements::rangeCountsFollowTheWalk_data()
{
    QTest::addColumn<QString>("from");
    QTest::addColumn<QString>("to");
    QTest::newRow("25/9 to 3/10") << "25/9/1430"
                                  << "3/10/1430";
    QTest::newRow("20/12 to 5/1") << "20/12/1430"
                                  << "5/1/1431";
    QTest::newRow("336 dates") << "5/3/1430"
                               << "10/2/1431";
    QTest::newRow("one year and a day") << "1/3/1430"
                                        << "2/3/1431";
    QTest::newRow("over a year, same month") << "5/9/1430"
                                             << "12/9/1431";
    QTest::newRow("one day") << "1/1/1431"
                             << "1/1/1431";
}

// One record on every day number 0 to 31 of months 0 to 13 of four years,
// excused on even days and unexcused on odd ones, plus records missing a date
// part: the counts are those of the dates the walk visits, no more.
void TestAttendanceStatements::rangeCountsFollowTheWalk()
{
    QFETCH(QString, from);
    QFETCH(QString, to);
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    SchoolFixture::addStudent(db, QStringLiteral("S1"), {QStringLiteral("أحمد")}, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("S2"), {QStringLiteral("خالد")}, 1, 1);

    // The expected counts are taken from the walk itself, so the counting is checked against
    // datesInRange and not against an independent calendar.
    const QList<HijriDate> walk = attendance::datesInRange(dateRange(from, to));
    const QStringList walkTexts = dateTexts(walk);
    const QSet<QString> visited(walkTexts.begin(), walkTexts.end());
    QList<QVariantList> rows;
    qint64 excused = 0, unexcused = 0;
    int serial = 0;
    // The grid spans 4 years × 14 months (0 to 13) × 32 days (0 to 31), 1792 records, including
    // impossible dates that no walk visits.
    for (int y = 1429; y <= 1432; ++y) {
        for (int m = 0; m <= 13; ++m) {
            for (int d = 0; d <= 31; ++d) {
                const bool isExcused = d % 2 == 0;
                rows.append({QStringLiteral("S1"), ++serial,
                             isExcused ? QStringLiteral("1") : QStringLiteral("2"), 1 + serial % 2,
                             d, m, y});
                // Only grid dates that the walk visits add to the expected counts.
                if (visited.contains(QStringLiteral("%1/%2/%3").arg(d).arg(m).arg(y)))
                    ++(isExcused ? excused : unexcused);
            }
        }
    }
    // Three more S1 records, each lacking at least one date part and two of them placed on the
    // first walked month and year, must not be counted.
    const HijriDate first = walk.first();
    rows.append({QStringLiteral("S1"), ++serial, QStringLiteral("1"), 1, QVariant(), first.month,
                 first.year});
    rows.append({QStringLiteral("S1"), ++serial, QStringLiteral("2"), 1, first.day, QVariant(),
                 first.year});
    rows.append({QStringLiteral("S1"), ++serial, QStringLiteral("1"), 2, QVariant(), QVariant(),
                 QVariant()});
    // S2's single unexcused record, on the first walked date, gives it statementText(0, 1).
    rows.append(
        {QStringLiteral("S2"), 1, QStringLiteral("2"), 1, first.day, first.month, first.year});
    // All the rows are inserted by one insertMany call inside a transaction.
    db.transaction([&] {
        db.insertMany(QStringLiteral("st_tavrin"),
                      {QStringLiteral("numberh"), QStringLiteral("mosalsal"),
                       QStringLiteral("othr"), QStringLiteral("term"), QStringLiteral("date1_d"),
                       QStringLiteral("date1_m"), QStringLiteral("date1_y")},
                      rows);
    });
    // Each walked date has exactly one S1 record in the grid, so the expected counts must add up
    // to the walk's length.
    QCOMPARE(excused + unexcused, qint64(walk.size()));

    const Outcome outcome = writeStatements(db, range(from, to));
    QVERIFY(outcome.done);
    QCOMPARE(statementOf(db, QStringLiteral("S1")), attendance::statementText(excused, unexcused));
    QCOMPARE(statementOf(db, QStringLiteral("S2")), attendance::statementText(0, 1));
}

void TestAttendanceStatements::datelessRecordsOnlyInTermModes()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    SchoolFixture::addStudent(db, QStringLiteral("S1"), {QStringLiteral("أحمد")}, 1, 1);
    // Two records as the recording window appends them (no date), one dated.
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 1, QStringLiteral("1"), 1);
    // Record 2 has a month but no day or year.
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 2, QStringLiteral("2"), 1, QVariant(), 5);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 3, QStringLiteral("1"), 1, 10, 5, 1430);

    // Term 1 mode counts all three records, dated or not: excused 1 and 3, unexcused 2.
    QVERIFY(writeStatements(db, terms(true, false)).done);
    QCOMPARE(statementOf(db, QStringLiteral("S1")), attendance::statementText(2, 1));
    QVERIFY(
        writeStatements(db, range(QStringLiteral("1/1/1430"), QStringLiteral("30/12/1430"))).done);
    // The range counts only the fully dated record of 10/5/1430.
    QCOMPARE(statementOf(db, QStringLiteral("S1")), attendance::statementText(1, 0));
}

void TestAttendanceStatements::writesAndClearsOnlyEnrolledStudents()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    SchoolFixture::addStudent(db, QStringLiteral("S1"), {QStringLiteral("أحمد")}, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("S2"), {QStringLiteral("خالد")}, 2, 1);
    // L1, added with 1001, is not enrolled and keeps "old" through both writing and clearing.
    SchoolFixture::addStudent(db, QStringLiteral("L1"), {QStringLiteral("سالم")}, 1, 1, 1001);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 1, QStringLiteral("1"), 1);
    SchoolFixture::addAbsence(db, QStringLiteral("L1"), 1, QStringLiteral("1"), 1);
    setAllStatements(db, QStringLiteral("old"));

    Outcome outcome = writeStatements(db, terms(true, true));
    // Only the two enrolled students are counted.
    QCOMPARE(outcome.students, qint64(2));
    // In student-number order: L1 (left the school), S1, S2.
    QCOMPARE(allStatements(db), QStringList({"old", attendance::statementText(1, 0),
                                             attendance::statementText(0, 0)}));

    // clearStatements takes no selection and touches the same enrolled students.
    outcome = clearStatements(db);
    QVERIFY(outcome.done);
    QCOMPARE(outcome.message, texts::cleared);
    QCOMPARE(outcome.students, qint64(2));
    QCOMPARE(allStatements(db), QStringList({"old", "", ""}));
    // Emptied, not set to null.
    QCOMPARE(db.count(QStringLiteral("st_student"), QStringLiteral("mwazab_1 = ?"),
                      {QStringLiteral("")}),
             qint64(2));
}

void TestAttendanceStatements::engineErrorLeavesAllStatements_data()
{
    QTest::addColumn<bool>("clearing");
    QTest::newRow("writing") << false;
    QTest::newRow("clearing") << true;
}

// The engine refuses one student's new statement part-way through: every
// student keeps the statement it had.
void TestAttendanceStatements::engineErrorLeavesAllStatements()
{
    QFETCH(bool, clearing);
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    // Each student gets one excused and one unexcused term-1 record. S3 gets a second excused one,
    // so its statement differs from those of S1 and S2.
    for (const QString &s : {QStringLiteral("S1"), QStringLiteral("S2"), QStringLiteral("S3")}) {
        SchoolFixture::addStudent(db, s, {QStringLiteral("طالب")}, 1, 1);
        SchoolFixture::addAbsence(db, s, 1, QStringLiteral("1"), 1);
        SchoolFixture::addAbsence(db, s, 2, QStringLiteral("2"), 1);
    }
    SchoolFixture::addAbsence(db, QStringLiteral("S3"), 3, QStringLiteral("1"), 1);
    setAllStatements(db, QStringLiteral("old"));
    // Writing term 1 gives S3 statementText(2, 1), a value S1 and S2 do not get. When clearing,
    // every student gets an empty value and the trigger's condition on numberh selects S3.
    const QString refused = clearing ? QString() : attendance::statementText(2, 1);
    // The trigger aborts only an update that gives S3 the value chosen above.
    db.exec(QStringLiteral("CREATE TRIGGER refuse_s3 BEFORE UPDATE OF mwazab_1 ON st_student"
                           " WHEN NEW.numberh = 'S3' AND NEW.mwazab_1 = '%1'"
                           " BEGIN SELECT RAISE(ABORT, 'refused'); END")
                .arg(refused));

    bool failed = false;
    try {
        if (clearing)
            clearStatements(db);
        else
            writeStatements(db, terms(true, false));
    } catch (const data::DbError &e) {
        failed = true;
        // The engine's message reaches the test in the DbError's technical text.
        QVERIFY(e.technicalText().contains(QStringLiteral("refused")));
    }
    QVERIFY(failed);
    // S1 and S2 keep "old" as well: the failure leaves no student changed.
    QCOMPARE(allStatements(db), QStringList({"old", "old", "old"}));
}

TAVRIN_TEST_MAIN(TestAttendanceStatements)
#include "tst_attendancestatements.moc"

/*
 * Drives the attendance subcommand through cli::run on a small school database, then checks the
 * exit code, stdout, stderr and the statement column each student ends with. Each case builds a
 * fresh fixture, fills it with fillSchool, runs the command through run(), and reads the column
 * back with statementOf over a separate connection. Accepted selections must write or clear and
 * report. Refused ones must leave every statement at the "old" value fillSchool sets. Without a
 * created school database the command must exit with 1.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "attendance/AttendanceStatements.h"
#include "cli/Runner.h"

#include <QTextStream>

using testsupport::SchoolFixture;
using namespace attendance;

class TestAttendanceCommand : public QObject
{
    Q_OBJECT
private slots:
    void writesAndClears_data();
    void writesAndClears();
    void refusals_data();
    void refusals();
    void missingSchoolDatabase();
};

namespace {

// S1: 2 excused records in term 1; 3 excused (one on a 31st) and 1 unexcused
// in term 2, all dated in 1430. S2 has none.
void fillSchool(data::Database &db)
{
    SchoolFixture::addStudent(db, QStringLiteral("S1"), {QStringLiteral("أحمد")}, 1, 1);
    SchoolFixture::addStudent(db, QStringLiteral("S2"), {QStringLiteral("خالد")}, 1, 2);
    // The arguments after the serial are the excuse code ("1" excused, "2" unexcused), the term,
    // then day, month and year. The term-2 record dated the 31st lies outside any range walk,
    // which visits days 1 to 30 only, while the term modes still count it.
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 1, QStringLiteral("1"), 1, 3, 4, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 2, QStringLiteral("1"), 1, 4, 4, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 3, QStringLiteral("1"), 2, 1, 8, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 4, QStringLiteral("1"), 2, 2, 8, 1430);
    // Worked for the range row 1/8/1430 to 5/9/1430: the excused 1/8 and 2/8 count, 31/8 is
    // skipped, and the unexcused 30/8 counts, giving statementText(2, 1).
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 5, QStringLiteral("1"), 2, 31, 8, 1430);
    SchoolFixture::addAbsence(db, QStringLiteral("S1"), 6, QStringLiteral("2"), 2, 30, 8, 1430);
    // No condition, so every student starts with "old"; refusals relies on this to see that
    // nothing was written.
    db.update(QStringLiteral("st_student"), {{QStringLiteral("mwazab_1"), QStringLiteral("old")}});
}

// Holds one command run: its exit code and everything written to each stream.
struct Run
{
    // Stays -1 until cli::run returns.
    int code = -1;
    QString out;
    QString err;
};

Run run(const SchoolFixture &fx, const QStringList &args)
{
    Run r;
    QTextStream out(&r.out);
    QTextStream err(&r.err);
    // Prepends the subcommand so each case lists only its options; the fixture supplies the
    // locations.
    r.code = cli::run(QStringList{QStringLiteral("attendance")} + args, fx.locations(), out, err);
    // Flushed so the strings hold every buffered character before r is returned.
    out.flush();
    err.flush();
    return r;
}

QString statementOf(const SchoolFixture &fx, const QString &numberh)
{
    // Opens its own connection on the school file after the command has run, so the value read is
    // what the command stored.
    const data::Database db = data::Database::open(fx.locations().schoolDbPath);
    return db.scalar(QStringLiteral("SELECT mwazab_1 FROM st_student WHERE numberh = ?"), {numberh})
        .toString();
}

} // namespace

void TestAttendanceCommand::writesAndClears_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("expected");
    // Term 1 holds 2 excused records. Adding term 2's 3 excused and 1 unexcused gives 5 and 1 for
    // both terms.
    QTest::newRow("term 1") << QStringList{"--term", "1"} << statementText(2, 0);
    QTest::newRow("both terms") << QStringList{"--term", "both"} << statementText(5, 1);
    QTest::newRow("term 2") << QStringList{"--term", "2"} << statementText(3, 1);
    QTest::newRow("range") << QStringList{"--from", "1/8/1430", "--to", "5/9/1430"}
                           << statementText(2, 1);
    // Clearing expects an empty statement for both students.
    QTest::newRow("clear") << QStringList{"--clear"} << QString();
}

void TestAttendanceCommand::writesAndClears()
{
    QFETCH(QStringList, args);
    QFETCH(QString, expected);
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db);
    }
    const Run r = run(fx, args);
    QCOMPARE(r.code, 0);
    QVERIFY(r.err.isEmpty());
    // The first output line is the done message trimmed of its surrounding whitespace, and the
    // last line reports the two students handled.
    const QString done =
        args.first() == QStringLiteral("--clear") ? texts::cleared : texts::written;
    QVERIFY(r.out.startsWith(done.trimmed() + QLatin1Char('\n')));
    QVERIFY(r.out.endsWith(QStringLiteral("\nعدد الطلاب: 2\n")));
    QCOMPARE(statementOf(fx, QStringLiteral("S1")), expected);
    // S2 has no records, so writing gives it zero counts instead of leaving it untouched.
    QCOMPARE(statementOf(fx, QStringLiteral("S2")),
             expected.isEmpty() ? QString() : statementText(0, 0));
}

void TestAttendanceCommand::refusals_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("err"); // empty: a usage error, wording not checked
    // Each message ends with a newline, and several messages come in field order, as the
    // month-and-year row shows.
    const QString nl = QStringLiteral("\n");
    // Exit code 1 marks dates that parse but fail the range checks, with the exact message on
    // stderr; exit code 2 marks a usage error.
    QTest::newRow("one year") << QStringList{"--from", "1/3/1430", "--to", "1/3/1431"} << 1
                              << texts::datesWrong + nl;
    QTest::newRow("two years") << QStringList{"--from", "1/3/1430", "--to", "5/3/1432"} << 1
                               << texts::datesWrong + nl;
    QTest::newRow("to before from")
        << QStringList{"--from", "12/9/1430", "--to", "5/9/1430"} << 1 << texts::datesWrong + nl;
    QTest::newRow("day 31") << QStringList{"--from", "31/3/1430", "--to", "5/4/1430"} << 1
                            << texts::dayOutOfRange + nl;
    QTest::newRow("month and year") << QStringList{"--from", "5/13/1430", "--to", "1/1/1501"} << 1
                                    << texts::monthOutOfRange + nl + texts::yearOutOfRange + nl;
    QTest::newRow("no to-date") << QStringList{"--from", "1/3/1430"} << 1
                                << texts::datesIncomplete + nl;
    QTest::newRow("a part empty") << QStringList{"--from", "1//1430", "--to", "2/3/1430"} << 1
                                  << texts::datesIncomplete + nl;
    // These rows fail while the options are read: no selection, a term other than 1, 2 or both, a
    // missing value, a date not written as D/M/Y digits, or two selections at once.
    QTest::newRow("nothing chosen") << QStringList{} << 2 << QString();
    QTest::newRow("term 3") << QStringList{"--term", "3"} << 2 << QString();
    QTest::newRow("term without value") << QStringList{"--term"} << 2 << QString();
    QTest::newRow("not D/M/Y") << QStringList{"--from", "1-3-1430", "--to", "2/3/1430"} << 2
                               << QString();
    QTest::newRow("letters in a date")
        << QStringList{"--from", "1/3/14x0", "--to", "2/3/1430"} << 2 << QString();
    QTest::newRow("clear and term") << QStringList{"--clear", "--term", "1"} << 2 << QString();
    QTest::newRow("term and range")
        << QStringList{"--term", "1", "--from", "1/3/1430", "--to", "2/3/1430"} << 2 << QString();
    QTest::newRow("unknown") << QStringList{"--all"} << 2 << QString();
}

void TestAttendanceCommand::refusals()
{
    QFETCH(QStringList, args);
    QFETCH(int, code);
    QFETCH(QString, err);
    SchoolFixture fx;
    {
        data::Database db = fx.createSchool();
        fillSchool(db);
    }
    const Run r = run(fx, args);
    QCOMPARE(r.code, code);
    if (err.isEmpty())
        QVERIFY(!r.err.isEmpty());
    else
        QCOMPARE(r.err, err);
    // A refusal prints nothing to stdout, and both statements keep fillSchool's "old" value.
    QVERIFY(r.out.isEmpty());
    QCOMPARE(statementOf(fx, QStringLiteral("S1")), QStringLiteral("old"));
    QCOMPARE(statementOf(fx, QStringLiteral("S2")), QStringLiteral("old"));
}

void TestAttendanceCommand::missingSchoolDatabase()
{
    // createSchool is not called, so the school database file does not exist when the command
    // runs.
    SchoolFixture fx;
    const Run r = run(fx, {QStringLiteral("--term"), QStringLiteral("1")});
    QCOMPARE(r.code, 1);
    // The failure message is followed by text that names the database file.
    QVERIFY(r.err.startsWith(texts::writeFailed));
    QVERIFY(r.err.contains(QStringLiteral("maAREF.mdb")));
}

TAVRIN_TEST_MAIN(TestAttendanceCommand)
#include "tst_attendancecommand.moc"

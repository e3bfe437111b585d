/*
 * Checks the recording core without a window: buildRecords turns grid rows into numbered records,
 * RecordStore counts existing records per student and saves a batch into st_tavrin or st_takhir,
 * and enterMove picks where Enter sends the focus. The buildRecords and enterMove cases are
 * table-driven and need no database. The store cases open a fresh school from SchoolFixture, save
 * or count, and read the raw columns back with SQL. An aborting trigger shows that a failing
 * insert leaves the table as it was before the save.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "recording/EnterMovement.h"
#include "recording/RecordStore.h"

#include <QSqlQuery>

using namespace recording;
using testsupport::SchoolFixture;

namespace {

// Builds an entry row that belongs to a student. A reasonIndex of -1 and an empty reason stand for
// nothing chosen and nothing typed, as recordValues checks.
EntryRow row(const QString &number, int excused, int unexcused, int reasonIndex = -1,
             const QString &reason = {})
{
    EntryRow r;
    r.hasStudent = true;
    r.number = number;
    r.excusedDays = excused;
    r.excusedReason = reason;
    r.unexcusedDays = unexcused;
    r.reasonIndex = reasonIndex;
    return r;
}

// "number:serial:e|u" for each record, to compare whole batches at a glance.
QStringList describe(const QList<NewRecord> &records)
{
    QStringList out;
    for (const NewRecord &r : records)
        out << QStringLiteral("%1:%2:%3").arg(r.number).arg(r.serial).arg(r.excused ? 'e' : 'u');
    return out;
}

} // namespace

class TestRecordingCore : public QObject
{
    Q_OBJECT
private slots:
    void serialsContinueAcrossBatchesAndRows_data();
    void serialsContinueAcrossBatchesAndRows();
    void recordValues();
    void rowsForNoStudentAreSkipped();

    void countsAreTakenPerStudentAndTable();
    void saveWritesAbsenceFields();
    void saveWritesLatenessFields();
    void saveIsAllOrNothing();

    void enterMoves_data();
    void enterMoves();
};

// Every case runs with term 1 and an existing count of 4 for "a" only, so "a" continues at 5 while
// "b" starts at 1. In the first case, 3 excused and then 2 unexcused records take serials 5, 6, 7,
// 8, 9, with the excused ones first. Rows keep their grid order, so in the third case b's two
// records come before a's one. A second row for the same student goes on from where the first
// stopped.
void TestRecordingCore::serialsContinueAcrossBatchesAndRows_data()
{
    QTest::addColumn<QList<EntryRow>>("rows");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("4 records, 3 excused and 2 unexcused")
        << QList<EntryRow>{row(QStringLiteral("a"), 3, 2)}
        << QStringList{"a:5:e", "a:6:e", "a:7:e", "a:8:u", "a:9:u"};
    QTest::newRow("no records yet, unexcused only")
        << QList<EntryRow>{row(QStringLiteral("b"), 0, 2)} << QStringList{"b:1:u", "b:2:u"};
    QTest::newRow("grid order, each row excused first")
        << QList<EntryRow>{row(QStringLiteral("b"), 1, 1), row(QStringLiteral("a"), 0, 1)}
        << QStringList{"b:1:e", "b:2:u", "a:5:u"};
    QTest::newRow("one student in two rows continues")
        << QList<EntryRow>{row(QStringLiteral("a"), 1, 0), row(QStringLiteral("a"), 0, 1)}
        << QStringList{"a:5:e", "a:6:u"};
    QTest::newRow("zero days add nothing")
        << QList<EntryRow>{row(QStringLiteral("a"), 0, 0)} << QStringList{};
    // With an empty number the excused and unexcused runs each begin at 1, as the expected ":1:e",
    // ":2:e", ":1:u" shows.
    QTest::newRow("no number: each batch starts at 1")
        << QList<EntryRow>{row(QString(), 2, 1)} << QStringList{":1:e", ":2:e", ":1:u"};
}

void TestRecordingCore::serialsContinueAcrossBatchesAndRows()
{
    QFETCH(QList<EntryRow>, rows);
    QFETCH(QStringList, expected);
    // The map holds existing counts keyed by student number. Numbers missing from it count as
    // zero.
    QCOMPARE(describe(buildRecords(rows, 1, {{QStringLiteral("a"), 4}})), expected);
}

// Each row gives its excused records first. The excused one carries the typed remark, the
// unexcused one carries the reason index as reasonCode, and both carry the term passed in.
void TestRecordingCore::recordValues()
{
    const QList<NewRecord> records = buildRecords(
        {row(QStringLiteral("a"), 1, 1, 3, QStringLiteral("سفر")), row(QStringLiteral("b"), 1, 1)},
        2, {});
    QCOMPARE(records.size(), 4);
    QCOMPARE(records.at(0).remark, QStringLiteral("سفر"));
    QCOMPARE(records.at(0).term, 2);
    // Index 1 is a's unexcused record, so it holds a's reasonIndex of 3.
    QCOMPARE(records.at(1).reasonCode, 3);
    QVERIFY(!records.at(2).remark.isNull()); // nothing typed: the empty text
    QCOMPARE(records.at(3).reasonCode, 0);   // no reason chosen
}

void TestRecordingCore::rowsForNoStudentAreSkipped()
{
    // A row flagged as having no student yields no records, even with 3 and 3 days.
    EntryRow empty = row(QStringLiteral("a"), 3, 3);
    empty.hasStudent = false;
    QVERIFY(buildRecords({empty}, 1, {}).isEmpty());
}

// Counts come back per student and are summed over both terms: student "1" has one record in term
// 1 and one in term 2. Only students with records in the store's own table appear in the result.
void TestRecordingCore::countsAreTakenPerStudentAndTable()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    SchoolFixture::addAbsence(db, QStringLiteral("1"), 1, QStringLiteral("1"), 1);
    SchoolFixture::addAbsence(db, QStringLiteral("1"), 2, QStringLiteral("2"), 2);
    SchoolFixture::addLateness(db, QStringLiteral("2"), 1, 1, 1);
    // More numbers than one grouped query takes.
    QStringList numbers;
    // The numbers run from "1200" down to "1", so the students that have records sit at the end of
    // the list.
    for (int i = 0; i < 1200; ++i)
        numbers << QString::number(1200 - i);
    const QHash<QString, qint64> absence =
        RecordStore(db, RecordKind::Absence).countRecords(numbers);
    QCOMPARE(absence.size(), 1);
    QCOMPARE(absence.value(QStringLiteral("1")), 2);
    const QHash<QString, qint64> lateness =
        RecordStore(db, RecordKind::Lateness).countRecords(numbers);
    QCOMPARE(lateness.size(), 1);
    QCOMPARE(lateness.value(QStringLiteral("2")), 1);
}

// The no-student row and the zero-days row add nothing. Row "1" gives 1 excused record, and row
// "3" gives 1 excused and 2 unexcused, so the totals are 2 and 2.
void TestRecordingCore::saveWritesAbsenceFields()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    EntryRow none = row(QStringLiteral("z"), 5, 5);
    none.hasStudent = false;
    const SaveResult result =
        RecordStore(db, RecordKind::Absence)
            .save({none, row(QStringLiteral("1"), 1, 0), row(QStringLiteral("2"), 0, 0),
                   row(QStringLiteral("3"), 1, 2, 4, QStringLiteral("x"))},
                  2);
    QCOMPARE(result.excused, 2);
    QCOMPARE(result.unexcused, 2);
    // savedRows holds the input indexes of the rows that produced records.
    QCOMPARE(result.savedRows, (QList<int>{1, 3}));
    const QList<data::Row> rows = db.select(
        QStringLiteral("SELECT numberh, mosalsal, othr, typeof(othr) AS t, term, absent_dissent, "
                       "remark, date1_d, date1_m, date1_y FROM st_tavrin ORDER BY rowid"));
    QCOMPARE(rows.size(), 4);
    QCOMPARE(rows.at(0).value("numberh").toString(), QStringLiteral("1"));
    QCOMPARE(rows.at(0).value("remark").toString(), QString());
    QVERIFY(!rows.at(0).value("remark").isNull());
    // rows.at(1) is the excused record of "3". Its code stays 0 even though the row chose reason
    // 4, and its typed text lands in remark.
    QCOMPARE(rows.at(1).value("remark").toString(), QStringLiteral("x"));
    QCOMPARE(rows.at(1).value("absent_dissent").toInt(), 0);
    // rows.at(3) is the second unexcused record of "3" and that student's third record overall,
    // hence serial 3. Its kind is stored in othr as the text "2".
    QCOMPARE(rows.at(3).value("othr").toString(), QStringLiteral("2"));
    QCOMPARE(rows.at(3).value("absent_dissent").toInt(), 4);
    QVERIFY(rows.at(3).value("remark").isNull());
    QCOMPARE(rows.at(3).value("mosalsal").toInt(), 3);
    // Every stored row has othr as text, the term given to save, and no date parts.
    for (const data::Row &r : rows) {
        QCOMPARE(r.value("t").toString(), QStringLiteral("text"));
        QCOMPARE(r.value("term").toInt(), 2);
        QVERIFY(r.value("date1_d").isNull() && r.value("date1_m").isNull() &&
                r.value("date1_y").isNull());
    }
}

// For lateness, the kind goes to is_accept as an integer, the typed text to alsabab, and the
// reason index to late_reson. The excused record leaves late_reson null, the unexcused one leaves
// alsabab null, and st_tavrin stays empty.
void TestRecordingCore::saveWritesLatenessFields()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    RecordStore(db, RecordKind::Lateness).save({row(QStringLiteral("1"), 1, 1, 1)}, 1);
    const QList<data::Row> rows =
        db.select(QStringLiteral("SELECT is_accept, typeof(is_accept) AS t, alsabab, late_reson "
                                 "FROM st_takhir ORDER BY rowid"));
    QCOMPARE(rows.size(), 2);
    QCOMPARE(rows.at(0).value("t").toString(), QStringLiteral("integer"));
    QCOMPARE(rows.at(0).value("is_accept").toInt(), 1);
    QVERIFY(!rows.at(0).value("alsabab").isNull());
    QVERIFY(rows.at(0).value("late_reson").isNull());
    QCOMPARE(rows.at(1).value("is_accept").toInt(), 2);
    QVERIFY(rows.at(1).value("alsabab").isNull());
    QCOMPARE(rows.at(1).value("late_reson").toInt(), 1);
    QCOMPARE(db.count(QStringLiteral("st_tavrin")), 0);
}

// The trigger aborts on the first unexcused record, which comes after the three excused records of
// "1". The empty table afterwards shows that the whole batch is undone, and the error reaches the
// caller as DbError.
void TestRecordingCore::saveIsAllOrNothing()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON st_tavrin WHEN NEW.othr = '2' "
                           "BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    RecordStore store(db, RecordKind::Absence);
    QVERIFY_THROWS_EXCEPTION(
        data::DbError,
        store.save({row(QStringLiteral("1"), 3, 0), row(QStringLiteral("2"), 1, 1)}, 1));
    QCOMPARE(db.count(QStringLiteral("st_tavrin")), 0);
}

// Each case starts at column `from` in row `row` of a three-row grid.
void TestRecordingCore::enterMoves_data()
{
    QTest::addColumn<int>("from"); // Column
    QTest::addColumn<int>("row");
    QTest::addColumn<QList<int>>("hidden");         // columns
    QTest::addColumn<QList<int>>("enabledReasons"); // reason columns enabled in every row
    QTest::addColumn<int>("to");                    // Column, or -1 when the focus stays
    QTest::addColumn<int>("toRow");
    QTest::addColumn<bool>("choose");

    const int ed = int(Column::ExcusedDays), er = int(Column::ExcusedReason),
              ud = int(Column::UnexcusedDays), ur = int(Column::UnexcusedReason);
    const QList<int> none, both{er, ur};
    QTest::newRow("ed -> er") << ed << 0 << none << both << er << 0 << false;
    QTest::newRow("ed -> ud, er disabled") << ed << 0 << none << QList<int>{ur} << ud << 0 << false;
    QTest::newRow("ed -> ud, er hidden") << ed << 0 << QList<int>{er} << both << ud << 0 << false;
    // With ud hidden and both reasons disabled, nothing after ed in row 0 qualifies, so the move
    // goes to ed of row 1. From row 2, the last of 3, there is no next row and the focus stays.
    QTest::newRow("ed -> next ed") << ed << 0 << QList<int>{ud} << none << ed << 1 << false;
    QTest::newRow("ed last row stays") << ed << 2 << QList<int>{ud} << none << -1 << 0 << false;
    QTest::newRow("er -> ud") << er << 0 << none << both << ud << 0 << false;
    QTest::newRow("er -> next ed") << er << 0 << QList<int>{ud} << both << ed << 1 << false;
    QTest::newRow("er last row stays, no 3rd choice")
        << er << 2 << QList<int>{ud} << both << -1 << 0 << false;
    QTest::newRow("er -> next er") << er << 0 << QList<int>{ed, ud} << both << er << 1 << false;
    // With ed and ud hidden and no reason enabled, no enabled cell follows, so the move has no
    // target.
    QTest::newRow("er -> next er disabled stays")
        << er << 0 << QList<int>{ed, ud} << none << -1 << 0 << false;
    // Only the move from unexcused days into its enabled reason list sets chooseFirstReason.
    QTest::newRow("ud -> ur, choosing entry 1") << ud << 1 << none << both << ur << 1 << true;
    QTest::newRow("ud -> next ed, ur disabled") << ud << 1 << none << none << ed << 2 << false;
    QTest::newRow("ud -> next ud") << ud << 1 << QList<int>{ed, ur} << both << ud << 2 << false;
    QTest::newRow("ur -> next ed") << ur << 0 << none << both << ed << 1 << false;
    QTest::newRow("ur -> next ud") << ur << 0 << QList<int>{ed} << both << ud << 1 << false;
    QTest::newRow("ur -> next ur") << ur << 0 << QList<int>{ed, er, ud} << both << ur << 1 << false;
    QTest::newRow("ur -> next ur disabled stays")
        << ur << 0 << QList<int>{ed, er, ud} << QList<int>{er} << -1 << 0 << false;
    QTest::newRow("ur last row stays") << ur << 2 << none << both << -1 << 0 << false;
}

void TestRecordingCore::enterMoves()
{
    QFETCH(int, from);
    QFETCH(int, row);
    QFETCH(QList<int>, hidden);
    QFETCH(QList<int>, enabledReasons);
    QFETCH(int, to);
    QFETCH(int, toRow);
    QFETCH(bool, choose);
    // Visibility depends only on the column. The day columns are always enabled, while a reason
    // column is enabled only when listed, the same in every row.
    auto visible = [&](Cell c) { return !hidden.contains(int(c.column)); };
    auto enabled = [&](Cell c) {
        return c.column == Column::ExcusedDays || c.column == Column::UnexcusedDays ||
               enabledReasons.contains(int(c.column));
    };
    // The row count is 3, so row 2 is the last row.
    const EnterMove move = enterMove({Column(from), row}, 3, visible, enabled);
    if (to < 0) {
        QVERIFY(!move.target);
        return;
    }
    QVERIFY(move.target);
    QCOMPARE(int(move.target->column), to);
    QCOMPARE(move.target->row, toRow);
    QCOMPARE(move.chooseFirstReason, choose);
}

TAVRIN_TEST_MAIN(TestRecordingCore)
#include "tst_recordingcore.moc"

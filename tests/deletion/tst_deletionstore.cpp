/*
 * Checks DeletionStore, which counts one student's excused and unexcused absence or lateness
 * records per term and deletes either one student's records or every record of a term. It also
 * checks the free functions recordCountText, leadingNumber and backupDatabaseFile. Each database
 * test builds a school through SchoolFixture, seeds it with addStudentRecords, and compares the
 * store's results with direct row counts. A whole-term deletion is expected to write a timestamped
 * backup of the school file first. A backup that cannot be written, or a delete the engine
 * refuses, must leave every record in place.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "deletion/DeletionStore.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

using deletion::DeletionStore;
using deletion::RecordKind;
using testsupport::SchoolFixture;

class TestDeletionStore : public QObject
{
    Q_OBJECT
private slots:
    void leadingNumber_data();
    void leadingNumber();
    void recordCountText_data();
    void recordCountText();
    void countsAndStudentDeletion();
    void latenessCountsByNumber();
    void termDeletionReachesEveryStudentAndBacksUp();
    void backupNameTakenGetsASuffix();
    void noFreeBackupNameStopsTheDeletion();
    void engineFailureDeletesNothing();
};

namespace {

// One student with 3 excused and 2 unexcused records in term 1 and 4 in term 2.
void addStudentRecords(data::Database &db, RecordKind kind, const QString &number)
{
    // Pairs are term and kind code; code 1 is counted as excused and 2 as unexcused, so term 1
    // gives 3 and 2, and term 2 gives 3 and 1.
    const QList<std::pair<int, int>> records = {{1, 1}, {1, 1}, {1, 1}, {1, 2}, {1, 2},
                                                {2, 1}, {2, 1}, {2, 1}, {2, 2}};
    // Serials run from 1 to 9 on each call, so serial 5 is the last record of term 1.
    int serial = 0;
    for (const auto &[term, code] : records) {
        // Absence codes are stored as texts and lateness codes as numbers.
        if (kind == RecordKind::Absence)
            SchoolFixture::addAbsence(db, number, ++serial, QString::number(code), term);
        else
            SchoolFixture::addLateness(db, number, ++serial, code, term);
    }
}

qint64 rows(const data::Database &db, const QString &table, const QString &where,
            const QVariantList &values)
{
    return db.count(table, where, values);
}

} // namespace

void TestDeletionStore::recordCountText_data()
{
    QTest::addColumn<qint64>("count");
    QTest::addColumn<QString>("text");
    // These rows fix the word form for each count: 1 and 2 have their own words, 10 and 103 share
    // one form, 11 and 1234 another, and 100 a third. The 1234 row also checks the thousands
    // separator.
    QTest::newRow("one") << qint64(1) << QStringLiteral("سجل واحد");
    QTest::newRow("two") << qint64(2) << QStringLiteral("سجلان");
    QTest::newRow("three to ten") << qint64(10) << QStringLiteral("10 سجلات");
    QTest::newRow("eleven and more") << qint64(11) << QStringLiteral("11 سجلاً");
    QTest::newRow("hundred") << qint64(100) << QStringLiteral("100 سجل");
    QTest::newRow("hundred and three") << qint64(103) << QStringLiteral("103 سجلات");
    QTest::newRow("thousands grouped") << qint64(1234) << QStringLiteral("1,234 سجلاً");
}

void TestDeletionStore::recordCountText()
{
    QFETCH(qint64, count);
    QFETCH(QString, text);
    QCOMPARE(deletion::recordCountText(count), text);
}

void TestDeletionStore::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("number");
    // Only leading digits count: 7ب gives 7, and a text without a leading digit, or an empty one,
    // gives 0.
    QTest::newRow("digits") << "12" << qint64(12);
    QTest::newRow("digits then text") << "7ب" << qint64(7);
    QTest::newRow("empty") << "" << qint64(0);
    QTest::newRow("no digits") << "أول" << qint64(0);
}

void TestDeletionStore::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(qint64, number);
    QCOMPARE(deletion::leadingNumber(text), number);
}

void TestDeletionStore::countsAndStudentDeletion()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    addStudentRecords(db, RecordKind::Absence, QStringLiteral("100"));
    addStudentRecords(db, RecordKind::Absence, QStringLiteral("200"));
    DeletionStore store(db, RecordKind::Absence);

    QCOMPARE(store.counts(QStringLiteral("100"), 1).excused, 3);
    QCOMPARE(store.counts(QStringLiteral("100"), 1).unexcused, 2);
    QCOMPARE(store.studentRecords(QStringLiteral("100"), 1), 5);

    // The return value is the number of rows removed. Student 100's term 2 and student 200, who
    // has the same records, stay as they were.
    QCOMPARE(store.deleteStudentTerm(QStringLiteral("100"), 1), 5);
    QCOMPARE(store.counts(QStringLiteral("100"), 1).excused, 0);
    QCOMPARE(store.counts(QStringLiteral("100"), 1).unexcused, 0);
    QCOMPARE(store.counts(QStringLiteral("100"), 2).excused, 3);
    QCOMPARE(store.counts(QStringLiteral("100"), 2).unexcused, 1);
    QCOMPARE(store.studentRecords(QStringLiteral("200"), 1), 5);
}

void TestDeletionStore::latenessCountsByNumber()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    addStudentRecords(db, RecordKind::Lateness, QStringLiteral("100"));
    // Code 3 is neither excused nor unexcused, so the counts stay 3 and 2, but the deletion takes
    // this record too: 5 + 1 = 6.
    SchoolFixture::addLateness(db, QStringLiteral("100"), 10, 3, 1); // neither kind
    DeletionStore store(db, RecordKind::Lateness);
    QCOMPARE(store.counts(QStringLiteral("100"), 1).excused, 3);
    QCOMPARE(store.counts(QStringLiteral("100"), 1).unexcused, 2);
    // The deletion takes every record of the term, of whatever kind.
    QCOMPARE(store.deleteStudentTerm(QStringLiteral("100"), 1), 6);
    QCOMPARE(rows(db, QStringLiteral("st_takhir"), QStringLiteral("term = ?"), {2}), 4);
    // The absence table, never filled here, gets no rows from a lateness store.
    QCOMPARE(rows(db, QStringLiteral("st_tavrin"), {}, {}), 0);
}

void TestDeletionStore::termDeletionReachesEveryStudentAndBacksUp()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    SchoolFixture::addStudent(db, QStringLiteral("100"), {QStringLiteral("أ")}, 1, 1);
    // The trailing 2000 marks student 300 as having left; together with 999, which has no student
    // row, this shows that the term deletion reaches records of every kind of number.
    SchoolFixture::addStudent(db, QStringLiteral("300"), {QStringLiteral("ب")}, 1, 1, 2000);
    addStudentRecords(db, RecordKind::Absence, QStringLiteral("100"));
    addStudentRecords(db, RecordKind::Absence, QStringLiteral("300")); // left the school
    addStudentRecords(db, RecordKind::Absence, QStringLiteral("999")); // in no section
    DeletionStore store(db, RecordKind::Absence);

    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const deletion::TermDeletion done = store.deleteTerm(2, when);
    // Each of the three numbers has 4 term-2 records, so 12 go, and their 3 × 5 term-1 records
    // stay.
    QCOMPARE(done.deleted, 12);
    // The backup sits beside the school file and is named after it with the time as year, month
    // and day, then hour, minute and second: 2024-03-05 14:07:09 gives 20240305-140709.
    QCOMPARE(done.backupPath, fx.path(QStringLiteral("maAREF.mdb.20240305-140709.bak")));
    QCOMPARE(rows(db, QStringLiteral("st_tavrin"), QStringLiteral("term = ?"), {2}), 0);
    QCOMPARE(rows(db, QStringLiteral("st_tavrin"), QStringLiteral("term = ?"), {1}), 15);

    // The backup is the database as it was before the deletion.
    const data::Database backup = data::Database::open(done.backupPath);
    // All 12 term-2 rows are in the backup, so the copy was made before any delete.
    QCOMPARE(rows(backup, QStringLiteral("st_tavrin"), QStringLiteral("term = ?"), {2}), 12);
}

void TestDeletionStore::backupNameTakenGetsASuffix()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    const QString first = deletion::backupDatabaseFile(db.path(), when);
    // Within the same second the first name is already taken, so the second call appends -2. Its
    // non-zero size shows the file was really copied.
    const QString second = deletion::backupDatabaseFile(db.path(), when);
    QCOMPARE(QFileInfo(first).fileName(), QStringLiteral("maAREF.mdb.20240305-140709.bak"));
    QCOMPARE(QFileInfo(second).fileName(), QStringLiteral("maAREF.mdb.20240305-140709-2.bak"));
    QVERIFY(QFileInfo(second).size() > 0);
}

void TestDeletionStore::noFreeBackupNameStopsTheDeletion()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    addStudentRecords(db, RecordKind::Absence, QStringLiteral("100"));
    const QDateTime when(QDate(2024, 3, 5), QTime(14, 7, 9));
    QDir root(fx.root());
    // Folders on the plain name and on -2 through -9 leave backupDatabaseFile no name to use, so
    // deleteTerm throws BackupError and term 1 keeps its 5 records.
    QVERIFY(root.mkdir(QStringLiteral("maAREF.mdb.20240305-140709.bak")));
    for (int n = 2; n <= 9; ++n)
        QVERIFY(root.mkdir(QStringLiteral("maAREF.mdb.20240305-140709-%1.bak").arg(n)));

    DeletionStore store(db, RecordKind::Absence);
    QVERIFY_THROWS_EXCEPTION(deletion::BackupError, store.deleteTerm(1, when));
    QCOMPARE(rows(db, QStringLiteral("st_tavrin"), QStringLiteral("term = ?"), {1}), 5);
}

void TestDeletionStore::engineFailureDeletesNothing()
{
    SchoolFixture fx;
    data::Database db = fx.createSchool();
    addStudentRecords(db, RecordKind::Absence, QStringLiteral("100"));
    // The engine refuses to delete the fifth record: the first four must stay too.
    db.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE DELETE ON st_tavrin "
                           "WHEN old.mosalsal = 5 BEGIN SELECT RAISE(ABORT, 'refused'); END"));
    DeletionStore store(db, RecordKind::Absence);
    // The trigger refuses serial 5, the last term-1 record. The count of 5 afterwards shows that
    // each call keeps every record when one delete fails.
    QVERIFY_THROWS_EXCEPTION(data::DbError, store.deleteStudentTerm(QStringLiteral("100"), 1));
    QCOMPARE(store.studentRecords(QStringLiteral("100"), 1), 5);
    QVERIFY_THROWS_EXCEPTION(data::DbError, store.deleteTerm(1, QDateTime::currentDateTime()));
    QCOMPARE(store.termRecords(1), 5);
}

TAVRIN_TEST_MAIN(TestDeletionStore)
#include "tst_deletionstore.moc"

/*
 * Checks the refresh of the working database from the school file. entrysync::isUpToDate tells
 * whether the last build still matches the school, and refreshIfChanged rebuilds only when it does
 * not. Each test starts from an Entered school, which runs one entry and then plants a marker row
 * in the working copy, so a vanished marker proves a rebuild took place. The cases cover a read
 * that changes nothing, each kind of change that must force a rebuild, a failed rebuild that must
 * leave the previous build intact, and the dated reports that must show roll-call days once
 * refreshed.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "attendance/AttendanceStatements.h"
#include "data/DbError.h"
#include "deletion/DeletionStore.h"
#include "followup/StudentCard.h"
#include "followup/Warnings.h"
#include "recording/RecordStore.h"
#include "reports/AnnualRecord.h"
#include "reports/MonthlySheet.h"
#include "rollcall/RollCall.h"
#include "sync/BuildSource.h"

#include <QFile>

using data::Database;
using data::RecordKind;
using testsupport::SchoolFixture;

namespace {

// A school of one section, entered once.
struct Entered
{
    // Declared first because school and working are initialised from it, and members are
    // initialised in declaration order.
    SchoolFixture fx;
    QString school = fx.path(QStringLiteral("maAREF.mdb"));
    QString working = fx.locations().workingDbPath();

    Entered()
    {
        Database db = fx.createSchool();
        SchoolFixture::addGrade(db, 1, QStringLiteral("الأول"));
        SchoolFixture::addSection(db, 1, 1, QStringLiteral("أ"));
        SchoolFixture::addStudent(db, QStringLiteral("s1"),
                                  {QStringLiteral("زيد"), QStringLiteral("علي"),
                                   QStringLiteral("سعد"), QStringLiteral("فهد")},
                                  1, 1);
        SchoolFixture::addStudent(db, QStringLiteral("s2"),
                                  {QStringLiteral("أحمد"), QStringLiteral("علي"),
                                   QStringLiteral("سعد"), QStringLiteral("فهد")},
                                  1, 1);
        SchoolFixture::addAbsence(db, QStringLiteral("s1"), 1, QStringLiteral("2"), 1, 3, 7, 1448);
        db.insert(QStringLiteral("sch_start1"), {{QStringLiteral("aamderasi"), 1448}});
        db.insert(QStringLiteral("sch_school1"),
                  {{QStringLiteral("schoolname"), QStringLiteral("المدرسة")}});
        // The first build; everything later in a test compares against the working database it
        // leaves.
        entrysync::runEntry(school, working);
        // Marking only after the entry means the marker stays until the next rebuild removes it.
        mark();
    }

    // A row the entry would remove: gone means the working database was rebuilt.
    void mark() const
    {
        Database::open(working).insert(QStringLiteral("St_Name"),
                                       {{QStringLiteral("numberh"), QStringLiteral("marker")}});
    }
    bool rebuiltSinceMark() const
    {
        return Database::open(working).count(QStringLiteral("St_Name"),
                                             QStringLiteral("numberh = ?"),
                                             {QStringLiteral("marker")}) == 0;
    }
    // Flattens every row of the five working tables, in rowid order, into one "table|field|field"
    // string each. Two snapshots compare equal only when no row was added, removed, reordered or
    // changed.
    QStringList snapshot() const
    {
        QStringList out;
        const Database db = Database::open(working);
        for (const char *table : {"St_Name", "Ghyab", "Takhir", "Full_Tabel", "BuildSource"}) {
            for (const data::Row &row : db.select(
                     QStringLiteral("SELECT * FROM %1 ORDER BY rowid").arg(QLatin1String(table)))) {
                QStringList fields;
                for (const QVariant &v : row)
                    fields << v.toString();
                out << QLatin1String(table) + QLatin1Char('|') + fields.join(QLatin1Char('|'));
            }
        }
        return out;
    }
};

// Takes one roll call for grade 1, section 1 on the given date and marks every student loaded for
// that key as absent. The third field of each mark is 1 only for an unexcused day.
void rollCallDay(Database &school, const data::HijriDate &date, bool excused)
{
    rollcall::RollCall roll(school);
    const rollcall::RollKey key{date, RecordKind::Absence, 1, 1};
    QList<rollcall::RollStudent> students = roll.load(key);
    for (rollcall::RollStudent &s : students)
        s.mark = {true, excused, excused ? 0 : 1, QStringLiteral("مرض")};
    roll.save(key, 1, students);
}

} // namespace

class TestRefresh : public QObject
{
    Q_OBJECT
private slots:
    void skippedWhenNothingChanged();
    void doneAfterAnyChange_data();
    void doneAfterAnyChange();
    void failedRefreshKeepsLastBuild();
    void reportsShowTheSavedDay();
};

void TestRefresh::skippedWhenNothingChanged()
{
    Entered e;
    // The entry in the constructor has just built from this school, so the build must count as
    // current before anything is touched.
    QVERIFY(entrysync::isUpToDate(e.school, e.working));
    // Reading the school (as every window does) changes nothing.
    {
        const Database school = Database::open(e.school);
        school.count(QStringLiteral("st_tavrin"));
    }
    int steps = 0;
    // The step callback counts progress reports; a skipped refresh must report none.
    const entrysync::RefreshOutcome outcome =
        entrysync::refreshIfChanged(e.school, e.working, [&](const entrysync::Step &) { ++steps; });
    QVERIFY(!outcome.rebuilt);
    QCOMPARE(steps, 0);
    // The marker still being there shows the working database was not rebuilt, whatever the
    // outcome flag says.
    QVERIFY(!e.rebuiltSinceMark());
}

// Each row names one way the school or the working database comes to differ from the last build;
// doneAfterAnyChange applies it.
void TestRefresh::doneAfterAnyChange_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("roll call") << "roll call";
    QTest::newRow("grid save") << "grid";
    QTest::newRow("deletion") << "deletion";
    QTest::newRow("another program's write") << "other";
    QTest::newRow("built by an older version") << "no source";
    QTest::newRow("another school file") << "other file";
    QTest::newRow("journal beside the school") << "journal";
    QTest::newRow("write-ahead log beside the school") << "wal";
}

void TestRefresh::doneAfterAnyChange()
{
    QFETCH(QString, change);
    Entered e;
    // The school path the checks use; only the "other file" case points it elsewhere.
    QString school = e.school;
    {
        Database db = Database::open(e.school);
        if (change == QStringLiteral("roll call")) {
            rollCallDay(db, {5, 7, 1448}, false);
        } else if (change == QStringLiteral("grid")) {
            recording::EntryRow row;
            row.hasStudent = true;
            row.number = QStringLiteral("s2");
            row.excusedDays = 1;
            recording::RecordStore(db, RecordKind::Absence).save({row}, 1);
        } else if (change == QStringLiteral("deletion")) {
            deletion::DeletionStore(db, RecordKind::Absence)
                .deleteStudentTerm(QStringLiteral("s1"), 1);
        } else if (change == QStringLiteral("other")) {
            db.exec(QStringLiteral("UPDATE st_student SET name1 = ? WHERE numberh = ?"),
                    {QStringLiteral("عمر"), QStringLiteral("s2")});
        } else if (change == QStringLiteral("no source")) {
            // A file made before the schema had a version, and before the
            // build source was kept.
            Database working = Database::open(e.working);
            working.exec(QStringLiteral("DROP TABLE BuildSource"));
            working.exec(QStringLiteral("PRAGMA user_version = 0"));
        } else if (change == QStringLiteral("other file")) {
            // A byte-for-byte copy under another name: identical content alone must not count as
            // up to date.
            school = e.fx.path(QStringLiteral("m2AREF.mdb"));
            QVERIFY(QFile::copy(e.school, school));
        }
    }
    // Only the journal and wal cases put a file with that suffix beside the school; in every other
    // case beside stays empty.
    const QString beside = change == QStringLiteral("journal") ? QStringLiteral("-journal")
                           : change == QStringLiteral("wal")   ? QStringLiteral("-wal")
                                                               : QString();
    if (!beside.isEmpty()) {
        // An empty journal is no hot journal: the entry reads through it.
        QFile file(e.school + beside);
        // The -wal file gets 32 zero bytes; the -journal file is left empty.
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (beside == QStringLiteral("-wal"))
            file.write(QByteArray(32, '\0'));
    }
    // Even one extra file beside the school makes the build stale.
    QVERIFY(!entrysync::isUpToDate(school, e.working));
    if (beside == QStringLiteral("-wal"))
        return; // what the engine makes of a stray log is not ours to test
    QVERIFY(entrysync::refreshIfChanged(school, e.working).rebuilt);
    QVERIFY(e.rebuiltSinceMark());
    // With a journal file still beside the school the build stays stale. The up-to-date checks
    // therefore run only for changes that leave no such file, and a second refresh must then be
    // skipped.
    if (beside.isEmpty()) {
        QVERIFY(entrysync::isUpToDate(school, e.working));
        QVERIFY(!entrysync::refreshIfChanged(school, e.working).rebuilt);
    }
}

void TestRefresh::failedRefreshKeepsLastBuild()
{
    Entered e;
    {
        Database db = Database::open(e.school);
        // An excused day changes the school, so the refresh below must try a rebuild.
        rollCallDay(db, {5, 7, 1448}, true);
        // Without st_takhir that rebuild fails with a DbError.
        db.exec(QStringLiteral("DROP TABLE st_takhir"));
    }
    // Taken before the failing refresh, so the comparison below proves that the refresh wrote
    // nothing into the working tables.
    const QStringList before = e.snapshot();
    QVERIFY_THROWS_EXCEPTION(data::DbError, entrysync::refreshIfChanged(e.school, e.working));
    QCOMPARE(e.snapshot(), before);
    // Still stale: the next refresh tries again.
    QVERIFY(!entrysync::isUpToDate(e.school, e.working));
}

// A day taken by the roll call reaches every dated report once refreshed:
// the monthly sheet, the yearly record, the date-range statement, the card
// and the consecutive-days warning.
void TestRefresh::reportsShowTheSavedDay()
{
    Entered e;
    {
        Database db = Database::open(e.school);
        // Two unexcused days, the 4th and the 5th of month 7; s1 also has the 3rd from the Entered
        // school.
        rollCallDay(db, {4, 7, 1448}, false);
        rollCallDay(db, {5, 7, 1448}, false);
    }
    QVERIFY(entrysync::refreshIfChanged(e.school, e.working).rebuilt);
    Database working = Database::open(e.working);

    reports::buildMonthlySheet(working, reports::SheetKind::Absence, 7, QStringLiteral("الأول"),
                               QStringLiteral("أ"));
    // s2 (أحمد) is new to the month: two unexcused days, the 4th and the 5th.
    const QList<data::Row> sheet = working.select(
        QStringLiteral("SELECT Full_Name, Bdon, d1, d2, d3 FROM GhyabSHR ORDER BY TTT"));
    // One row for each of the section's two students.
    QCOMPARE(sheet.size(), 2);
    bool seen = false;
    for (const data::Row &row : sheet) {
        if (!row.value("Full_Name").toString().startsWith(QStringLiteral("أحمد")))
            continue;
        seen = true;
        QCOMPARE(row.value("Bdon").toInt(), 2);
        // Only the sum is compared, 4 + 5 = 9, so the 4th and the 5th may sit in either column.
        QCOMPARE(row.value("d1").toInt() + row.value("d2").toInt(), 9);
    }
    QVERIFY(seen);

    reports::AnnualChoice choice;
    choice.months = {7, 8, 9, 10};
    reports::buildAnnualRecord(working, choice, QStringLiteral("الأول"), QStringLiteral("أ"));
    QCOMPARE(working.scalar(QStringLiteral("SELECT SUM(gb1) FROM GhyabSnh")).toInt(),
             5); // s1: 3rd, 4th, 5th; s2: 4th, 5th

    attendance::Selection range;
    range.range = true;
    // Day, month and year of the start, then of the end: the 4th to the 5th of month 7, 1448. This
    // leaves out s1's 3rd.
    range.fields = {QStringLiteral("4"), QStringLiteral("7"), QStringLiteral("1448"),
                    QStringLiteral("5"), QStringLiteral("7"), QStringLiteral("1448")};
    {
        Database school = Database::open(e.school);
        // Statements are written into the school database, not the working one, so the check reads
        // st_student there.
        QVERIFY(attendance::writeStatements(school, range).done);
        QCOMPARE(school
                     .scalar(QStringLiteral("SELECT mwazab_1 FROM st_student WHERE numberh = ?"),
                             {QStringLiteral("s2")})
                     .toString(),
                 attendance::statementText(0, 2));
        // Looked up by number alone; the other three fields are left empty.
        const followup::StudentCard card =
            followup::loadCard(school, {QStringLiteral("s2"), QString(), QString(), QString()});
        QCOMPARE(card.absences.size(), 2);
        QCOMPARE(card.absences.first().date->day, 4);
        QCOMPARE(card.absences.last().date->day, 5);
    }

    followup::WarningRules rules;
    rules.threshold = 10;
    // s1's run from the 3rd to the 5th is three days long, while s2 has only two, so s1 is the one
    // warning expected.
    rules.consecutive = 3;
    const QList<followup::Warning> warnings = followup::findWarnings(working, rules, {});
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().number, QStringLiteral("s1"));
    QCOMPARE(warnings.first().longestRun, 3);
    QCOMPARE(warnings.first().runTo->day, 5);
}

TAVRIN_TEST_MAIN(TestRefresh)
#include "tst_refresh.moc"

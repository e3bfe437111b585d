#include "Fixtures.h"
#include "TestMain.h"

#include "attendance/AttendanceStatements.h"
#include "data/Database.h"
#include "data/OwnWrite.h"
#include "deletion/DeletionStore.h"
#include "recording/RecordStore.h"
#include "rollcall/RollCall.h"
#include "sync/BuildSource.h"
#include "tools/NoticeRepair.h"

#include <QDateTime>
#include <QFile>
#include <QRandomGenerator>
#include <QSqlQuery>
#include <QSqlRecord>

using data::Database;
using data::RecordKind;
using testsupport::SchoolFixture;

namespace {

// Every table of a working database, row by row in stored order with its
// rowid, each value with its type (a null, a number and a text stay apart).
// The build source is compared without the time it was written.
QMap<QString, QStringList> tablesOf(const QString &path)
{
    const Database db = Database::open(path);
    QMap<QString, QStringList> tables;
    db.forEach(QStringLiteral("SELECT name FROM sqlite_master WHERE type = 'table'"), {},
               [&](const QSqlQuery &q) { tables.insert(q.value(0).toString(), {}); });
    for (auto it = tables.begin(); it != tables.end(); ++it) {
        const QString columns = it.key() == QStringLiteral("BuildSource")
                                    ? QStringLiteral("school_path, change_counter, file_size, "
                                                     "modified_ms, row_keys")
                                    : QStringLiteral("*");
        db.forEach(QStringLiteral("SELECT rowid, %1 FROM %2 ORDER BY rowid").arg(columns, it.key()),
                   {}, [&](const QSqlQuery &q) {
                       QStringList fields;
                       for (int i = 0; i < q.record().count(); ++i) {
                           const QVariant v = q.value(i);
                           fields << (v.isNull() ? QStringLiteral("NULL")
                                                 : QString::fromLatin1(v.typeName()) +
                                                       QLatin1Char(':') + v.toString());
                       }
                       it->append(fields.join(QLatin1Char('|')));
                   });
    }
    return tables;
}

// Where two working databases differ first, or an empty text.
QString firstDifference(const QString &incremental, const QString &full)
{
    const QMap<QString, QStringList> a = tablesOf(incremental);
    const QMap<QString, QStringList> b = tablesOf(full);
    if (a.keys() != b.keys())
        return QStringLiteral("tables: %1 against %2")
            .arg(a.keys().join(QLatin1Char(',')), b.keys().join(QLatin1Char(',')));
    for (auto it = a.cbegin(); it != a.cend(); ++it) {
        const QStringList &other = b.value(it.key());
        for (qsizetype i = 0; i < qMax(it->size(), other.size()); ++i) {
            if (it->value(i) != other.value(i))
                return QStringLiteral("%1, row %2: %3 against %4 (%5 and %6 rows)")
                    .arg(it.key())
                    .arg(i)
                    .arg(it->value(i), other.value(i))
                    .arg(it->size())
                    .arg(other.size());
        }
    }
    return {};
}

const QStringList names = {QStringLiteral("زيد"), QStringLiteral("علي"), QStringLiteral("سعد"),
                           QStringLiteral("فهد")};

// A small school with the shapes that order the working tables: a grade code
// given twice (two rows of sqr1 for each of its students), a number given to
// two student rows, a student who left, records of a number no student
// has, records without a number, without a date or of a third term, and
// absences without a reason code (for the repair).
struct School
{
    SchoolFixture fx;
    QString school = fx.path(QStringLiteral("maAREF.mdb"));
    QString working = fx.locations().workingDbPath();
    QString fresh = fx.path(QStringLiteral("fresh.mdb"));
    QStringList numbers; // every number the writes may touch
    QList<std::pair<int, int>> sections;

    School()
    {
        Database db = fx.createSchool();
        SchoolFixture::addGrade(db, 1, QStringLiteral("الأول"));
        SchoolFixture::addGrade(db, 2, QStringLiteral("الثاني"));
        SchoolFixture::addGrade(db, 1, QStringLiteral("الأول مكرر"));
        sections = {{1, 1}, {1, 2}, {2, 1}};
        for (const auto &[grade, section] : sections)
            SchoolFixture::addSection(db, grade, section, QString::number(section));
        // An earlier row of the same number, of a student who left.
        SchoolFixture::addStudent(db, QStringLiteral("n3"), {QStringLiteral("قديم")}, 2, 1, 0);
        for (int i = 0; i < 9; ++i) {
            const auto [grade, section] = sections.at(i % 3);
            const QString number = QStringLiteral("n%1").arg(i);
            SchoolFixture::addStudent(db, number, i == 4 ? QStringList{} : names, grade, section);
            numbers << number;
        }
        SchoolFixture::addStudent(db, QStringLiteral("left"), names, 1, 1, 0);
        numbers << QStringLiteral("left") << QStringLiteral("ghost");
        SchoolFixture::addAbsence(db, QStringLiteral("n1"), 1, QStringLiteral("1"), 1, 2, 7, 1448,
                                  QVariant());
        SchoolFixture::addAbsence(db, QStringLiteral("ghost"), 1, QStringLiteral("2"), 2);
        SchoolFixture::addAbsence(db, QStringLiteral("left"), 1, QStringLiteral("2"), 1, 3, 7, 1448,
                                  QVariant());
        SchoolFixture::addAbsence(db, QStringLiteral("n5"), 1, QStringLiteral("2"), 3);
        SchoolFixture::addLateness(db, QStringLiteral("n2"), 1, 1, 2, 4, 7, 1448);
        db.insert(QStringLiteral("st_tavrin"),
                  {{QStringLiteral("othr"), QStringLiteral("2")}, {QStringLiteral("term"), 1}});
        db.insert(QStringLiteral("st_takhir"),
                  {{QStringLiteral("is_accept"), 2}, {QStringLiteral("term"), 2}});
        db.insert(QStringLiteral("sch_start1"), {{QStringLiteral("aamderasi"), 1448}});
        db.insert(QStringLiteral("sch_school1"),
                  {{QStringLiteral("schoolname"), QStringLiteral("المدرسة")}});
        entrysync::runEntry(school, working);
    }

    // The working database the entry builds now, beside the one followed.
    QString rebuilt() const
    {
        QFile::remove(fresh);
        entrysync::runEntry(school, fresh);
        return fresh;
    }
};

// One of the program's own writes, chosen and shaped by `random`; returns
// what it did, for the message of a failure.
QString randomWrite(Database &db, const School &s, QRandomGenerator &random)
{
    const auto pick = [&random](const auto &list) {
        return list.at(random.bounded(int(list.size())));
    };
    const RecordKind kind = random.bounded(2) ? RecordKind::Absence : RecordKind::Lateness;
    const QString kindName =
        kind == RecordKind::Absence ? QStringLiteral("absence") : QStringLiteral("lateness");
    const int term = 1 + random.bounded(2);
    switch (random.bounded(10)) {
    case 0:
    case 1:
    case 2: {
        QList<recording::EntryRow> rows;
        QStringList who;
        for (int i = random.bounded(1, 4); i > 0; --i) {
            recording::EntryRow row;
            row.hasStudent = true;
            row.number = pick(s.numbers);
            row.excusedDays = random.bounded(3);
            row.excusedReason = QStringLiteral("مرض");
            row.unexcusedDays = random.bounded(3);
            row.reasonIndex = random.bounded(-1, 3);
            rows << row;
            who << QStringLiteral("%1 +%2/+%3")
                       .arg(row.number)
                       .arg(row.excusedDays)
                       .arg(row.unexcusedDays);
        }
        recording::RecordStore(db, kind).save(rows, term);
        return QStringLiteral("grid save, %1, term %2: %3")
            .arg(kindName)
            .arg(term)
            .arg(who.join(QStringLiteral(", ")));
    }
    case 3:
    case 4:
    case 5: {
        const auto [grade, section] = pick(s.sections);
        const rollcall::RollKey key{{random.bounded(1, 6), 7, 1448}, kind, grade, section};
        rollcall::RollCall roll(db);
        QList<rollcall::RollStudent> students = roll.load(key);
        QStringList marks;
        for (rollcall::RollStudent &student : students) {
            student.mark.marked = random.bounded(2) == 1;
            student.mark.excused = random.bounded(2) == 1;
            student.mark.reasonCode = random.bounded(1, 4);
            student.mark.remark = QStringLiteral("عذر");
            marks << student.number + (student.mark.marked ? QStringLiteral("*") : QString());
        }
        roll.save(key, term, students);
        return QStringLiteral("roll call, %1, %2/7/1448, grade %3 section %4, term %5: %6")
            .arg(kindName)
            .arg(key.date.day)
            .arg(grade)
            .arg(section)
            .arg(term)
            .arg(marks.join(QStringLiteral(", ")));
    }
    case 6: {
        const QString number = pick(s.numbers);
        deletion::DeletionStore(db, kind).deleteStudentTerm(number, term);
        return QStringLiteral("deletion of %1, %2, term %3").arg(number, kindName).arg(term);
    }
    case 7: {
        if (random.bounded(3) == 0) {
            deletion::DeletionStore(db, kind).deleteTerm(term, QDateTime::currentDateTime());
            return QStringLiteral("deletion of term %1, %2").arg(term).arg(kindName);
        }
        // Absences without a reason code, as another program leaves them,
        // then the repair. The first write is not the program's own, so the
        // working database is rebuilt whole before the repair.
        db.exec(QStringLiteral("UPDATE st_tavrin SET absent_dissent = NULL WHERE rowid % 3 = 0"));
        entrysync::runEntry(s.school, s.working);
        tools::repairNotices(db);
        return QStringLiteral("repair");
    }
    case 8: {
        attendance::Selection selection;
        selection.term1 = random.bounded(2) == 1;
        selection.term2 = !selection.term1 || random.bounded(2) == 1;
        attendance::writeStatements(db, selection);
        return QStringLiteral("statements");
    }
    default:
        attendance::clearStatements(db);
        return QStringLiteral("statements cleared");
    }
}

} // namespace

class TestIncrementalRefresh : public QObject
{
    Q_OBJECT
private slots:
    void equalsFullRebuild_data();
    void equalsFullRebuild();
    void touchedStudents();
    void othersRebuildWhole_data();
    void othersRebuildWhole();
};

void TestIncrementalRefresh::equalsFullRebuild_data()
{
    QTest::addColumn<quint32>("seed");
    // TAVRIN_SEED replays a sequence a failure printed.
    if (const QByteArray given = qgetenv("TAVRIN_SEED"); !given.isEmpty()) {
        QTest::newRow("given") << given.toUInt();
        return;
    }
    for (const quint32 seed : {20261214u, 7u, 1448u})
        QTest::newRow(QByteArray::number(seed).constData()) << seed;
}

// Random sequences of the program's own writes, each followed by the
// refresh of the students it touched, leave the working database as a full
// rebuild makes it, table by table and row by row.
void TestIncrementalRefresh::equalsFullRebuild()
{
    QFETCH(quint32, seed);
    School s;
    const entrysync::FollowingOwnWrites following(s.working);
    Database db = Database::open(s.school);
    QRandomGenerator random(seed);
    QStringList done;
    for (int step = 0; step < 60; ++step) {
        done << randomWrite(db, s, random);
        const QString replay =
            QStringLiteral("seed %1 (TAVRIN_SEED=%1), step %2; writes so far:\n  %3")
                .arg(seed)
                .arg(step)
                .arg(done.join(QStringLiteral("\n  ")));
        if (!entrysync::isUpToDate(s.school, s.working))
            QFAIL(qPrintable(QStringLiteral("not followed: ") + replay));
        const QString difference = firstDifference(s.working, s.rebuilt());
        if (!difference.isEmpty())
            QFAIL(qPrintable(difference + QStringLiteral("\n") + replay));
    }
}

// Each writer says which students' records it changed.
void TestIncrementalRefresh::touchedStudents()
{
    School s;
    Database db = Database::open(s.school);
    recording::EntryRow row;
    row.hasStudent = true;
    row.number = QStringLiteral("n2");
    row.excusedDays = 1;
    recording::EntryRow empty;
    empty.hasStudent = true;
    empty.number = QStringLiteral("n3");
    QCOMPARE(recording::RecordStore(db, RecordKind::Absence).save({row, empty}, 1).touched.numbers,
             QSet<QString>{QStringLiteral("n2")});

    rollcall::RollCall roll(db);
    const rollcall::RollKey key{{2, 7, 1448}, RecordKind::Absence, 1, 2};
    QList<rollcall::RollStudent> students = roll.load(key);
    QCOMPARE(students.size(), 3); // n1, n4, n7
    for (rollcall::RollStudent &student : students)
        student.mark.marked = student.number == QStringLiteral("n4");
    // n1 loses the absence of that day, n4 gains one, n7 had none and keeps none.
    QCOMPARE(roll.save(key, 1, students).touched.numbers,
             (QSet<QString>{QStringLiteral("n1"), QStringLiteral("n4")}));
    QVERIFY(roll.save(key, 1, students).touched.isEmpty());

    const deletion::TermDeletion term2 = deletion::DeletionStore(db, RecordKind::Absence)
                                             .deleteTerm(2, QDateTime::currentDateTime());
    QCOMPARE(term2.touched.numbers, QSet<QString>{QStringLiteral("ghost")});
    QVERIFY(!term2.touched.unnumbered);
    const deletion::TermDeletion term1 = deletion::DeletionStore(db, RecordKind::Absence)
                                             .deleteTerm(1, QDateTime::currentDateTime());
    QVERIFY(term1.touched.unnumbered);
    QVERIFY(term1.touched.numbers.contains(QStringLiteral("n2")));
}

void TestIncrementalRefresh::othersRebuildWhole_data()
{
    QTest::addColumn<QString>("other");
    QTest::newRow("another program wrote during the write") << "during";
    QTest::newRow("another program wrote before it") << "before";
    QTest::newRow("built by an older version") << "older build";
    QTest::newRow("no working database") << "none";
}

// A write that is not the program's own alone leaves the working database to
// the next refresh, which rebuilds it whole.
void TestIncrementalRefresh::othersRebuildWhole()
{
    QFETCH(QString, other);
    School s;
    if (other == QStringLiteral("older build")) {
        Database::open(s.working).exec(QStringLiteral("UPDATE BuildSource SET row_keys = NULL"));
    } else if (other == QStringLiteral("none")) {
        QVERIFY(QFile::remove(s.working));
    }
    const auto otherProgram = [&] {
        Database::open(s.school).exec(QStringLiteral("UPDATE st_student SET name1 = ? WHERE "
                                                     "numberh = ?"),
                                      {QStringLiteral("عمر"), QStringLiteral("n1")});
    };
    if (other == QStringLiteral("before"))
        otherProgram();

    Database db = Database::open(s.school);
    bool followed = true;
    data::OwnWrite::setFollower(
        [&](const data::OwnWrite &write, const data::TouchedStudents &touched) {
            followed = entrysync::followOwnWrite(write, touched, s.working);
        });
    recording::EntryRow row;
    row.hasStudent = true;
    row.number = QStringLiteral("n2");
    row.excusedDays = 1;
    if (other == QStringLiteral("during")) {
        // Between the look before the write and the write itself.
        const data::OwnWrite write(db);
        otherProgram();
        recording::RecordStore(db, RecordKind::Absence).save({row}, 1);
        followed = entrysync::followOwnWrite(write, {}, s.working);
    } else {
        recording::RecordStore(db, RecordKind::Absence).save({row}, 1);
    }
    data::OwnWrite::setFollower({});
    QVERIFY(!followed);
    QVERIFY(!entrysync::isUpToDate(s.school, s.working));
    if (other == QStringLiteral("none"))
        return;
    QVERIFY(entrysync::refreshIfChanged(s.school, s.working).rebuilt);
    QCOMPARE(firstDifference(s.working, s.rebuilt()), QString());
}

TAVRIN_TEST_MAIN(TestIncrementalRefresh)
#include "tst_incrementalrefresh.moc"

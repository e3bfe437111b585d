/*
 * Tests the roll-call feature against a fixture school database. RollCall loads a section's
 * students for a date and record kind, the test edits their marks, and save writes the difference
 * as added, changed and removed records, which are then read back with raw SQL. Other tests drive
 * the same path through cli::run with "roll-call" arguments and check the exit status, the printed
 * text and the day's absences afterwards. The last test ties the command's choice of term to the
 * calendar, the notices command, the student card and the warning list. Each test builds its own
 * RollSchool, so no state carries from one test to the next.
 */
#include "Fixtures.h"
#include "TestMain.h"

#include "cli/Runner.h"

#include "data/DbError.h"
#include "data/ProgramStore.h"
#include "data/SchoolCalendar.h"
#include "followup/StudentCard.h"
#include "followup/Warnings.h"
#include "notices/Notices.h"
#include "rollcall/RollCall.h"

#include <QTextStream>

using data::RecordKind;
using rollcall::RollCall;
using rollcall::RollKey;
using rollcall::RollMark;
using rollcall::RollStudent;
using testsupport::SchoolFixture;

namespace {

// The day each roll is taken for unless a test passes another. Its fields are day, month and year,
// as the expected "5/7/1448" text shows.
const data::HijriDate day{5, 7, 1448};

// One grade with two sections: A (s1 Zaid, s2 Ahmad, s3 Bakr) and B (s4),
// and an empty section C.
struct RollSchool
{
    // Must stay declared before school, because members are initialised in declaration order and
    // school is built by fx.createSchool().
    SchoolFixture fx;
    data::Database school = fx.createSchool();

    // The addStudent arguments are number, names, grade and section. Section 3 gets no student,
    // which missingSections relies on to show that an empty section is never listed.
    RollSchool()
    {
        SchoolFixture::addGrade(school, 1, QStringLiteral("الأول"));
        SchoolFixture::addSection(school, 1, 1, QStringLiteral("أ"));
        SchoolFixture::addSection(school, 1, 2, QStringLiteral("ب"));
        SchoolFixture::addSection(school, 1, 3, QStringLiteral("ج"));
        SchoolFixture::addStudent(school, QStringLiteral("s1"), {QStringLiteral("زيد")}, 1, 1);
        SchoolFixture::addStudent(school, QStringLiteral("s2"), {QStringLiteral("أحمد")}, 1, 1);
        SchoolFixture::addStudent(school, QStringLiteral("s3"), {QStringLiteral("بكر")}, 1, 1);
        SchoolFixture::addStudent(school, QStringLiteral("s4"), {QStringLiteral("خالد")}, 1, 2);
    }

    // Every record of a table in stored order, one line each.
    QStringList rows(const QString &table = QStringLiteral("st_tavrin")) const
    {
        QStringList out;
        // Selecting and ordering by rowid means two snapshots match only if the same records still
        // sit in the same rows. A save that deleted and reinserted a record would show up as a
        // changed rowid even with equal fields.
        for (const data::Row &row :
             school.select(QStringLiteral("SELECT rowid, * FROM %1 ORDER BY rowid").arg(table))) {
            QStringList fields;
            for (auto it = row.cbegin(); it != row.cend(); ++it)
                fields << it.key() + QLatin1Char('=') +
                              (it->isNull() ? QStringLiteral("null") : it->toString());
            out << fields.join(QLatin1Char(' '));
        }
        return out;
    }
};

// Key for grade 1, section 1 (section A) on the given day and kind.
RollKey keyA(RecordKind kind = RecordKind::Absence, data::HijriDate date = day)
{
    return {date, kind, 1, 1};
}

// Always a marked entry. The fields are marked, excused, reason code and free remark, and the
// reason defaults to 0.
RollMark mark(bool excused, int reason = 0, const QString &remark = {})
{
    return {true, excused, reason, remark};
}

// An unknown number leaves the roll unchanged without any error.
void setMark(QList<RollStudent> &roll, const QString &number, const RollMark &m)
{
    for (RollStudent &s : roll) {
        if (s.number == number)
            s.mark = m;
    }
}

} // namespace

// QtTest runs each private slot as a test, and a slot ending in _data supplies the rows for the
// test of the same name.
class TestRollCall : public QObject
{
    Q_OBJECT
private slots:
    void savedDayReopensWithItsMarks_data();
    void savedDayReopensWithItsMarks();
    void savingTwiceWritesNothing();
    void unmarkingDeletesOnlyThatDayAndKind();
    void changedMarkUpdatesInPlace();
    void serialsCountEveryRecordOfTheStudent();
    void recordsOfOthersShowAsMarks();
    void refusedWriteLeavesDatabaseUnchanged();
    void markedOnTheRollAsItStandsWhenSaved();
    void missingSections();
    void command_data();
    void command();
    void commandTakesTheCalendar_data();
    void commandTakesTheCalendar();
    void noticesAndWarningsAgreeAfterARollCall();
};

void TestRollCall::savedDayReopensWithItsMarks_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QStringList>("stored"); // s2 then s3: kind, reason code, free reason
    // The kind column holds 2 for s2's unexcused mark and 1 for s3's excused one; the reason
    // column stores 0 when an absence is excused.
    QTest::newRow("absence") << int(RecordKind::Absence)
                             << QStringList{"2 5 null", "1 0 مراجعة المستشفى"};
    // For lateness, an excused mark stores null rather than 0 in the reason column.
    QTest::newRow("lateness") << int(RecordKind::Lateness)
                              << QStringList{"2 2 null", "1 null مراجعة المستشفى"};
}

void TestRollCall::savedDayReopensWithItsMarks()
{
    QFETCH(int, kind);
    QFETCH(QStringList, stored);
    RollSchool s;
    RollCall roll(s.school);
    const RollKey key = keyA(RecordKind(kind));

    // Before anything is saved, the section's three students come back with empty marks.
    QList<RollStudent> students = roll.load(key);
    // Sorted by name: Ahmad, Bakr, Zaid; nobody marked yet.
    QCOMPARE(students.size(), 3);
    QCOMPARE(students.at(0).number, QStringLiteral("s2"));
    QCOMPARE(students.at(1).number, QStringLiteral("s3"));
    QCOMPARE(students.at(2).number, QStringLiteral("s1"));
    for (const RollStudent &st : students)
        QVERIFY(!st.mark.marked);

    // The reason code differs by kind (5 for absence, 2 for lateness), and the stored rows above
    // must echo it.
    const int reason = kind == int(RecordKind::Absence) ? 5 : 2;
    students[0].mark = mark(false, reason);
    students[1].mark = mark(true, 0, QStringLiteral("مراجعة المستشفى"));
    // Saved under term 2, which the check on the stored term column below depends on.
    const rollcall::RollChanges changes = roll.save(key, 2, students);
    QCOMPARE(changes.added, 2);
    QCOMPARE(changes.changed + changes.removed, 0);

    // The comparison is index by index, so it also relies on load returning the same name order
    // each time.
    const QList<RollStudent> reopened = roll.load(key);
    QCOMPARE(reopened.size(), 3);
    for (int i = 0; i < 3; ++i)
        QVERIFY2(reopened.at(i).mark.sameAs(students.at(i).mark), qPrintable(QString::number(i)));

    // recordTable supplies the table name and the kind column for the chosen kind. The reason and
    // free-text columns differ between the two tables, so they are picked here.
    const data::RecordTable &table = data::recordTable(RecordKind(kind));
    const QString reasonField = kind == int(RecordKind::Absence) ? QStringLiteral("absent_dissent")
                                                                 : QStringLiteral("late_reson");
    const QString textField =
        kind == int(RecordKind::Absence) ? QStringLiteral("remark") : QStringLiteral("alsabab");
    QStringList got;
    // The aliases k, c and t let one loop read either table.
    for (const data::Row &r : s.school.select(
             QStringLiteral("SELECT numberh, mosalsal, term, date1_d, date1_m, date1_y, "
                            "%1 AS k, %2 AS c, %3 AS t FROM %4 ORDER BY numberh")
                 .arg(table.kindField, reasonField, textField, table.table))) {
        // Each student gets serial 1 because neither had a record before.
        QCOMPARE(r.value("mosalsal").toInt(), 1);
        QCOMPARE(r.value("term").toInt(), 2);
        QCOMPARE(QStringLiteral("%1/%2/%3")
                     .arg(r.value("date1_d").toInt())
                     .arg(r.value("date1_m").toInt())
                     .arg(r.value("date1_y").toInt()),
                 QStringLiteral("5/7/1448"));
        QStringList parts;
        for (const char *f : {"k", "c", "t"})
            parts << (r.value(f).isNull() ? QStringLiteral("null") : r.value(f).toString());
        got << parts.join(QLatin1Char(' '));
    }
    QCOMPARE(got, stored);
}

void TestRollCall::savingTwiceWritesNothing()
{
    RollSchool s;
    RollCall roll(s.school);
    QList<RollStudent> students = roll.load(keyA());
    setMark(students, QStringLiteral("s1"), mark(false, 1));
    setMark(students, QStringLiteral("s3"), mark(true, 0, QStringLiteral("مرض")));
    QVERIFY(roll.save(keyA(), 1, students).any());
    const QStringList after = s.rows();
    // SQLite's total_changes() counts rows written on this connection. If it stays the same, no
    // UPDATE ran, not even one that rewrote equal values.
    const qint64 changes = s.school.scalar(QStringLiteral("SELECT total_changes()")).toLongLong();

    // The same marks again, from the window as it still stands and as reopened.
    QVERIFY(!roll.save(keyA(), 1, students).any());
    // Reopened marks must save as no change too, so load and save agree on how a stored record
    // reads as a mark.
    QVERIFY(!roll.save(keyA(), 1, roll.load(keyA())).any());
    QCOMPARE(s.rows(), after);
    QCOMPARE(s.school.scalar(QStringLiteral("SELECT total_changes()")).toLongLong(), changes);
}

void TestRollCall::unmarkingDeletesOnlyThatDayAndKind()
{
    RollSchool s;
    // s1: an absence of the day, one of the day before, an undated one and a
    // lateness of the day.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 1, QStringLiteral("2"), 1, 5, 7,
                              1448);
    // The addAbsence arguments are number, serial, kind, term, then day, month and year; the
    // undated record omits the date.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 2, QStringLiteral("2"), 1, 4, 7,
                              1448);
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 3, QStringLiteral("1"), 1);
    // Same day and month but year 1447, so matching the roll's date must compare the year as well.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 4, QStringLiteral("1"), 1, 5, 7,
                              1447);
    SchoolFixture::addLateness(s.school, QStringLiteral("s1"), 1, 2, 1, 5, 7, 1448);
    const QStringList lateness = s.rows(QStringLiteral("st_takhir"));

    RollCall roll(s.school);
    QList<RollStudent> students = roll.load(keyA());
    // Index 2 is s1, since Zaid sorts last. Only its dated absence of 5/7/1448 shows as a mark.
    QVERIFY(students.at(2).mark.marked);
    students[2].mark.marked = false;
    const rollcall::RollChanges changes = roll.save(keyA(), 1, students);
    // Exactly one record goes: the other dates, the undated record and the lateness table are
    // untouched.
    QCOMPARE(changes.removed, 1);
    QCOMPARE(changes.added + changes.changed, 0);

    const QList<data::Row> left = s.school.select(
        QStringLiteral("SELECT mosalsal FROM st_tavrin WHERE numberh = ? ORDER BY rowid"),
        {QStringLiteral("s1")});
    QCOMPARE(left.size(), 3);
    QCOMPARE(left.at(0).value("mosalsal").toInt(), 2);
    QCOMPARE(left.at(1).value("mosalsal").toInt(), 3);
    QCOMPARE(left.at(2).value("mosalsal").toInt(), 4);
    QCOMPARE(s.rows(QStringLiteral("st_takhir")), lateness);
}

void TestRollCall::changedMarkUpdatesInPlace()
{
    RollSchool s;
    RollCall roll(s.school);
    QList<RollStudent> students = roll.load(keyA());
    setMark(students, QStringLiteral("s2"), mark(true, 0, QStringLiteral("مرض")));
    roll.save(keyA(), 1, students);
    // The only record in the table, kept to prove the later save updates this row instead of
    // replacing it.
    const QVariant rowid = s.school.scalar(QStringLiteral("SELECT rowid FROM st_tavrin"));

    // Excused becomes unexcused with a reason, and the term is corrected.
    setMark(students, QStringLiteral("s2"), mark(false, 3));
    const rollcall::RollChanges changes = roll.save(keyA(), 2, students);
    QCOMPARE(changes.changed, 1);
    QCOMPARE(changes.added + changes.removed, 0);
    const QList<data::Row> rows = s.school.select(QStringLiteral(
        "SELECT rowid AS id, mosalsal, othr, term, absent_dissent, remark FROM st_tavrin"));
    QCOMPARE(rows.size(), 1);
    // Same rowid, so the record was updated in place.
    QCOMPARE(rows.at(0).value("id"), rowid);
    // The serial is kept across the change.
    QCOMPARE(rows.at(0).value("mosalsal").toInt(), 1);
    QCOMPARE(rows.at(0).value("othr").toString(), QStringLiteral("2"));
    QCOMPARE(rows.at(0).value("term").toInt(), 2);
    QCOMPARE(rows.at(0).value("absent_dissent").toInt(), 3);
    // Switching to unexcused clears the free remark and leaves it null.
    QVERIFY(rows.at(0).value("remark").isNull());
}

void TestRollCall::serialsCountEveryRecordOfTheStudent()
{
    RollSchool s;
    // s1 has four absence records of other days, terms and kinds (one undated)
    // and a lateness record, which counts in its own table only.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 1, QStringLiteral("1"), 1, 1, 3,
                              1448);
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 2, QStringLiteral("2"), 2, 2, 9,
                              1448);
    // This record and the next share serial 3.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 3, QStringLiteral("2"), 1);
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 3, QStringLiteral("1"), 1, 4, 7,
                              1448);
    SchoolFixture::addLateness(s.school, QStringLiteral("s1"), 1, 1, 1, 5, 7, 1448);
    RollCall roll(s.school);
    QList<RollStudent> students = roll.load(keyA());
    for (RollStudent &st : students)
        st.mark = mark(false);
    roll.save(keyA(), 1, students);
    // No earlier record of s1 falls on day 5, so this picks just the three new ones.
    const QList<data::Row> rows =
        s.school.select(QStringLiteral("SELECT numberh, mosalsal FROM st_tavrin WHERE date1_d = 5 "
                                       "ORDER BY numberh"));
    QCOMPARE(rows.size(), 3);
    // The new serial is one more than the student's count of absence records: four here, so 5. It
    // is not max+1, which would give 4 since two records share serial 3. The lateness record does
    // not count.
    QCOMPARE(rows.at(0).value("mosalsal").toInt(), 5); // s1: four before
    QCOMPARE(rows.at(1).value("mosalsal").toInt(), 1);
    QCOMPARE(rows.at(2).value("mosalsal").toInt(), 1);
}

void TestRollCall::recordsOfOthersShowAsMarks()
{
    RollSchool s;
    // Two records of s3 on the day, written elsewhere: the first stands for
    // the day; unmarking removes both, so the day is clear.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s3"), 1, QStringLiteral("2"), 1, 5, 7, 1448,
                              4);
    // The first record's trailing argument gives reason 4 with kind 2. This second, excused record
    // of the same day is not the one load shows.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s3"), 2, QStringLiteral("1"), 1, 5, 7,
                              1448);
    RollCall roll(s.school);
    QList<RollStudent> students = roll.load(keyA());
    QCOMPARE(students.at(1).number, QStringLiteral("s3"));
    // Index 1 is s3, shown with the first record's unexcused mark and reason 4.
    QVERIFY(students.at(1).mark.sameAs(mark(false, 4)));
    // Saving what was shown touches neither.
    QVERIFY(!roll.save(keyA(), 1, students).any());
    students[1].mark.marked = false;
    // Unmarking removes every record of s3 for that day and kind, so two are removed.
    QCOMPARE(roll.save(keyA(), 1, students).removed, 2);
    QCOMPARE(s.school.count(QStringLiteral("st_tavrin")), 0);
}

void TestRollCall::refusedWriteLeavesDatabaseUnchanged()
{
    RollSchool s;
    SchoolFixture::addAbsence(s.school, QStringLiteral("s1"), 1, QStringLiteral("2"), 1, 5, 7,
                              1448);
    SchoolFixture::addAbsence(s.school, QStringLiteral("s2"), 1, QStringLiteral("2"), 1, 5, 7,
                              1448);
    // The school system may guard its tables: here a new record of s3 is refused,
    // after the update and the deletion of the same save have run.
    s.school.exec(QStringLiteral("CREATE TRIGGER refuse BEFORE INSERT ON st_tavrin "
                                 "WHEN NEW.numberh = 's3' BEGIN SELECT RAISE(ABORT, 'refused'); "
                                 "END"));
    const QStringList before = s.rows();
    RollCall roll(s.school);
    QList<RollStudent> students = roll.load(keyA());
    // An empty RollMark is unmarked, so s1's record would be deleted. s2's would be updated to
    // excused, and s3's would be inserted and refused by the trigger.
    setMark(students, QStringLiteral("s1"), RollMark{});
    setMark(students, QStringLiteral("s2"), mark(true, 0, QStringLiteral("مرض")));
    setMark(students, QStringLiteral("s3"), mark(false, 1));
    QVERIFY_THROWS_EXCEPTION(data::DbError, roll.save(keyA(), 1, students));
    // The earlier update and deletion are undone too, so the whole save succeeds or fails as one.
    QCOMPARE(s.rows(), before);
}

// Two copies of the program mark one roll: the second marks the roll as the
// first left it, never as it was before, so the day ends as one roll or the
// other and no remark comes back from a record the first removed.
void TestRollCall::markedOnTheRollAsItStandsWhenSaved()
{
    RollSchool s;
    RollCall roll(s.school);
    QList<RollStudent> students = roll.load(keyA());
    setMark(students, QStringLiteral("s2"), mark(true, 0, QStringLiteral("مرض")));
    roll.save(keyA(), 1, students);
    // Index 0 is s2, marked as saved.
    const QList<RollStudent> shown = roll.load(keyA()); // the roll as the first copy read it

    // Meanwhile another copy takes everyone off the roll.
    {
        // A second connection to the same file, closed when the block ends.
        data::Database other = data::Database::open(s.school.path());
        RollCall otherRoll(other);
        QList<RollStudent> none = otherRoll.load(keyA());
        for (RollStudent &student : none)
            student.mark = {};
        // Only s2 had a record, so one is removed.
        QCOMPARE(otherRoll.save(keyA(), 1, none).removed, 1);
    }

    // The first copy excuses s2, keeping the free reason the roll holds.
    QList<RollStudent> seen;
    // This overload hands the callback the roll as read at save time, and the callback edits it in
    // place before it is written. Capturing it in seen lets the test check which roll was marked.
    const rollcall::RollChanges changes = roll.save(
        keyA(), 1, RollCall::Marking([&seen](QList<RollStudent> &now) {
            seen = now;
            for (RollStudent &student : now) {
                if (student.number == QStringLiteral("s2"))
                    student.mark = {true, true, 0,
                                    student.mark.excused ? student.mark.remark : QString()};
            }
        }));
    QVERIFY(shown.at(0).mark.marked); // أحمد, sorted first
    // The callback saw s2 already unmarked, not the roll read before the other copy saved.
    QVERIFY(!seen.at(0).mark.marked);
    // The old record was gone, so excusing s2 adds a new one.
    QCOMPARE(changes.added, 1);
    const QList<data::Row> rows =
        s.school.select(QStringLiteral("SELECT numberh, remark FROM st_tavrin"));
    QCOMPARE(rows.size(), 1);
    QCOMPARE(rows.at(0).value("numberh").toString(), QStringLiteral("s2"));
    QCOMPARE(rows.at(0).value("remark").toString(), QString());

    // A count only reads: the roll is marked the same way, nothing written.
    QCOMPARE(roll.save(keyA(), 1, RollCall::Marking([](QList<RollStudent> &) {}), false).any(),
             false);
    // The false argument above made that call mark without writing, and the single record remains.
    QCOMPARE(s.school.count(QStringLiteral("st_tavrin")), 1);
}

void TestRollCall::missingSections()
{
    RollSchool s;
    SchoolFixture::addGrade(s.school, 2, QStringLiteral("الثاني"));
    SchoolFixture::addSection(s.school, 2, 1, QStringLiteral("أ"));
    SchoolFixture::addStudent(s.school, QStringLiteral("t1"), {QStringLiteral("سعد")}, 2, 1);
    // A student who left section 2/1 still has a record of the day: it does
    // not count as the section's roll.
    SchoolFixture::addStudent(s.school, QStringLiteral("gone"), {QStringLiteral("فهد")}, 2, 1, 0);
    // The trailing 0 on this student keeps them out of the section's roll, so their absence of the
    // day does not clear section 2/1.
    SchoolFixture::addAbsence(s.school, QStringLiteral("gone"), 1, QStringLiteral("2"), 1, 5, 7,
                              1448);
    // 1/2 has a record of the day before and a lateness of the day only.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s4"), 1, QStringLiteral("2"), 1, 4, 7,
                              1448);
    // s4's lateness of the day takes section 1/2 off the lateness list only. Its absence is dated
    // the day before, so 1/2 stays on the absence list.
    SchoolFixture::addLateness(s.school, QStringLiteral("s4"), 1, 2, 1, 5, 7, 1448);

    RollCall roll(s.school);
    // Each entry is written as grade name, slash, section name, in the order missing returns them.
    auto names = [&](RecordKind kind) {
        QStringList out;
        for (const rollcall::MissingSection &m : roll.missing(day, kind))
            out << m.grade + QLatin1Char('/') + m.section;
        return out;
    };
    // The empty section 1/3 is never listed.
    QCOMPARE(names(RecordKind::Absence), (QStringList{"الأول/أ", "الأول/ب", "الثاني/أ"}));
    QCOMPARE(names(RecordKind::Lateness), (QStringList{"الأول/أ", "الثاني/أ"}));

    QList<RollStudent> students = roll.load(keyA());
    // Index 0 is s2. A single marked student is enough to take section 1/1 off the list.
    students[0].mark = mark(false);
    roll.save(keyA(), 1, students);
    QCOMPARE(names(RecordKind::Absence), (QStringList{"الأول/ب", "الثاني/أ"}));
}

void TestRollCall::command_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");         // in stdout or stderr
    QTest::addColumn<QStringList>("absences"); // numberh:othr:code of the day afterwards

    // Shared arguments for section A of grade 1, term 1. The rows append the students and options.
    const QStringList roll{"--date", "5/7/1448",  "--kind", "absence", "--grade",
                           "الأول",  "--section", "أ",      "--term",  "1"};
    // --reason applies to the absent list, so s1 and s2 get kind 2 with reason 4. Excused s3 gets
    // kind 1 with reason 0.
    QTest::newRow("absent and excused, by name")
        << roll + QStringList{"--absent", "s1,s2", "--excused", "s3", "--reason", "4"} << 0
        << "تم: إضافة 3، وتغيير 0، وحذف 0 (5/7/1448، الفصل الدراسي 1)"
        << QStringList{"s1:2:4", "s2:2:4", "s3:1:0"};
    QTest::newRow("grade and section by code, term given")
        << QStringList{"--date",    "5/7/1448", "--kind",   "absence", "--grade", "1",
                       "--section", "1",        "--absent", "s2",      "--term",  "2"}
        << 0 << "الفصل الدراسي 2" << QStringList{"s2:2:0"};
    // A dry run prints what it would do and stores nothing.
    QTest::newRow("dry run writes nothing") << roll + QStringList{"--absent", "s1", "--dry-run"}
                                            << 0 << "سيجري: إضافة 1" << QStringList{};
    // One student outside the section fails the command with status 1, and even s1 is not written.
    QTest::newRow("a student of another section")
        << roll + QStringList{"--absent", "s1,s4"} << 1 << "s4" << QStringList{};
    QTest::newRow("no such section")
        << QStringList{"--date", "5/7/1448",  "--kind", "absence",  "--grade",
                       "الأول",  "--section", "د",      "--absent", "s1"}
        << 1 << "د" << QStringList{};
    // Without --confirm this date is refused with status 1, and the message names the option.
    QTest::newRow("a Friday unconfirmed")
        << QStringList{"--date", "2/7/1448",  "--kind", "absence",  "--grade",
                       "1",      "--section", "1",      "--absent", "s1"}
        << 1 << "--confirm" << QStringList{};
    // These rows exit with status 2, unlike the status 1 refusals: a student in both lists, reason
    // code 6 (code 5 is accepted in the absence test above), or an invalid --date.
    QTest::newRow("both lists") << roll + QStringList{"--absent", "s1", "--excused", "s1"} << 2
                                << "s1" << QStringList{};
    QTest::newRow("reason out of the list")
        << roll + QStringList{"--absent", "s1", "--reason", "6"} << 2 << "reason" << QStringList{};
    QTest::newRow("no such day") << QStringList{"--date", "30/6/1448", "--missing"} << 2 << "--date"
                                 << QStringList{};
    // --missing lists sections tab-separated. Section B of grade 1 has no absences of the day.
    QTest::newRow("missing sections")
        << QStringList{"--date", "5/7/1448", "--missing"} << 0 << "الأول\tب" << QStringList{};
}

void TestRollCall::command()
{
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(QStringList, absences);
    RollSchool s;
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    const int got =
        cli::run(QStringList{QStringLiteral("roll-call")} + args, s.fx.locations(), out, err);
    // QTextStream buffers, so both streams are flushed before the strings are read.
    out.flush();
    err.flush();
    // On failure, both outputs are printed to show what the command said.
    QVERIFY2(got == status, qPrintable(outText + errText));
    QVERIFY2((outText + errText).contains(said), qPrintable(outText + errText));
    QStringList stored;
    for (const data::Row &r : s.school.select(
             QStringLiteral("SELECT numberh, othr, absent_dissent FROM st_tavrin WHERE date1_d = 5 "
                            "ORDER BY numberh")))
        stored << QStringLiteral("%1:%2:%3")
                      .arg(r.value("numberh").toString(), r.value("othr").toString(),
                           r.value("absent_dissent").toString());
    QCOMPARE(stored, absences);
}

// The term of the day from the school's calendar, and the school year kept:
// `setup` adds what the calendar rests on.
void TestRollCall::commandTakesTheCalendar_data()
{
    // "records" adds s4's term-2 absence, "saved" adds that plus a stored term-2 start, "year"
    // stores a school year, and an empty value adds nothing.
    QTest::addColumn<QString>("setup"); // records, saved, year, or nothing
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<int>("status");
    QTest::addColumn<QString>("said");
    QTest::addColumn<int>("term"); // of the records written; 0: none written

    const auto roll = [](const QString &date) {
        return QStringList{"--date", date,        "--kind", "absence",  "--grade",
                           "الأول",  "--section", "أ",      "--absent", "s1"};
    };
    // s4's term-2 record dated 1/7/1448 puts 5/7/1448 in term 2.
    QTest::newRow("term 2 from the dated records")
        << "records" << roll("5/7/1448") << 0 << "الفصل الدراسي 2" << 2;
    // 29/6/1448 comes before that record, so term 1 is written.
    QTest::newRow("before the first term-2 record")
        << "records" << roll("29/6/1448") + QStringList{"--confirm"} << 0 << "الفصل الدراسي 1" << 1;
    // The saved start, 10/7/1448, comes after 5/7/1448, so term 1 is used even though the record
    // says term 2 began by 1/7.
    QTest::newRow("the saved start wins")
        << "saved" << roll("5/7/1448") << 0 << "الفصل الدراسي 1" << 1;
    // With neither records nor a saved start, the command refuses with status 1 and asks for
    // --term.
    QTest::newRow("no term known: refused")
        << "" << roll("5/7/1448") << 1 << "أضف --term 1 أو --term 2" << 0;
    QTest::newRow("no term known, given")
        << "" << roll("5/7/1448") + QStringList{"--term", "2"} << 0 << "الفصل الدراسي 2" << 2;
    // With year 1447 stored, 5/7/1448 is outside it and refused even with --confirm and --term.
    QTest::newRow("another school year, confirmed")
        << "year" << roll("5/7/1448") + QStringList{"--confirm", "--term", "1"} << 1
        << "ليس من العام الدراسي 1447" << 0;
    QTest::newRow("a Gregorian-looking date, confirmed")
        << "year" << roll("1/9/2025") + QStringList{"--confirm", "--term", "1"} << 1
        << "ليس من العام الدراسي 1447" << 0;
    // 10/10/1447 falls within the stored year, so the record is written with the given term 2.
    QTest::newRow("a day of the school year")
        << "year" << roll("10/10/1447") + QStringList{"--confirm", "--term", "2"} << 0
        << "الفصل الدراسي 2" << 2;
}

void TestRollCall::commandTakesTheCalendar()
{
    QFETCH(QString, setup);
    QFETCH(QStringList, args);
    QFETCH(int, status);
    QFETCH(QString, said);
    QFETCH(int, term);
    RollSchool s;
    // s4 (another section) was taken absent in term 2 from 1/7/1448.
    if (setup == QStringLiteral("records") || setup == QStringLiteral("saved"))
        SchoolFixture::addAbsence(s.school, QStringLiteral("s4"), 1, QStringLiteral("2"), 2, 1, 7,
                                  1448);
    // The term-2 start is saved in the program's own store under this school's code, not in the
    // school database.
    if (setup == QStringLiteral("saved")) {
        data::ProgramStore store(s.fx.locations().workDir);
        data::saveTerm2Start(store, s.fx.locations().schoolCode, {10, 7, 1448});
    }
    if (setup == QStringLiteral("year"))
        s.school.exec(QStringLiteral("INSERT INTO sch_start1 (aamderasi) VALUES ('1447')"));
    QString outText;
    QString errText;
    QTextStream out(&outText);
    QTextStream err(&errText);
    const int got =
        cli::run(QStringList{QStringLiteral("roll-call")} + args, s.fx.locations(), out, err);
    out.flush();
    err.flush();
    QVERIFY2(got == status, qPrintable(outText + errText));
    QVERIFY2((outText + errText).contains(said), qPrintable(outText + errText));
    const QList<data::Row> written =
        s.school.select(QStringLiteral("SELECT term FROM st_tavrin WHERE numberh = 's1'"));
    // A term of 0 means the row expects no record of s1.
    QCOMPARE(written.size(), term ? 1 : 0);
    if (term)
        QCOMPARE(written.first().value("term").toInt(), term);
}

// Three days taken by the command bring s1 to the first notice and a run of
// three days: the notices command lists s1 (two letters) at once, without an entry in between, and
// the card, the notices, the roll call and the warning list give the day the same term.
void TestRollCall::noticesAndWarningsAgreeAfterARollCall()
{
    RollSchool s;
    // Term 2 began by 1/7/1448, as s4's record says.
    SchoolFixture::addAbsence(s.school, QStringLiteral("s4"), 1, QStringLiteral("2"), 2, 1, 7,
                              1448);
    const data::Locations locations = s.fx.locations();
    // Both streams write into one string, so a failure shows all that was printed in order.
    auto run = [&](const QStringList &args) {
        QString text;
        QTextStream out(&text);
        QTextStream err(&text);
        const int status = cli::run(args, locations, out, err);
        out.flush();
        err.flush();
        return std::pair(status, text);
    };
    // 29/6/1448 falls before term 2's start and the other three days after it. That gives one
    // unexcused absence in term 1 and three in term 2, matching the warning counts below.
    for (const char *day : {"29/6/1448", "3/7/1448", "4/7/1448", "5/7/1448"}) {
        const auto [status, text] =
            run({"roll-call", "--date", QLatin1String(day), "--kind", "absence", "--grade", "1",
                 "--section", "1", "--absent", "s1", "--confirm"});
        QVERIFY2(status == 0, qPrintable(text));
    }
    // Templates must be installed before notices can produce letters.
    QVERIFY(data::installTemplates(locations.workDir));
    const QString pdf = s.fx.path(QStringLiteral("letters.pdf"));
    // Two letters are expected for s1 in a single run.
    const auto [status, text] = run({"notices", "--pdf", pdf});
    QVERIFY2(status == 0 && text.contains(QStringLiteral("عدد الخطابات: 2")), qPrintable(text));

    // The day 5/7/1448 in term 2 for every one of them.
    const data::HijriDate day{5, 7, 1448};
    const data::SchoolCalendar calendar = data::readCalendar(locations);
    QCOMPARE(calendar.termOf(day).term, 2);
    // currentTerm takes a civil date, so the day is converted before the call.
    QCOMPARE(notices::currentTerm(calendar, data::civilDate(day)), 2);
    const followup::StudentCard card =
        followup::loadCard(s.school, {QStringLiteral("s1"), {}, {}, {}});
    for (const followup::CardRecord &r : card.absences)
        QCOMPARE(r.term, (*r.date < data::HijriDate{1, 7, 1448} ? 1 : 2));
    const QList<followup::Warning> warnings =
        followup::findWarnings(data::Database::open(locations.workingDbPath()), {}, {});
    QCOMPARE(warnings.size(), 1);
    QCOMPARE(warnings.first().number, QStringLiteral("s1"));
    QCOMPARE(warnings.first().unexcused1, 1);
    QCOMPARE(warnings.first().unexcused2, 3);
}

// The Q_OBJECT class is declared in this source file, so its moc output is included right after.
TAVRIN_TEST_MAIN(TestRollCall)
#include "tst_rollcall.moc"

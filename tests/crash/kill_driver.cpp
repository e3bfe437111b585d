// Runs one writing job of the windows on a school database without a window,
// so the crash test can kill it part-way like the program's own commands:
//
//   tavrin_kill_driver SCHOOL save absence|lateness
//       the grid's save: three excused and two unexcused days for every
//       enrolled student of the first section, term 1
//   tavrin_kill_driver SCHOOL delete-student absence|lateness
//       the deletion of the first listed student's records of term 1
//   tavrin_kill_driver SCHOOL delete-term absence|lateness
//       the deletion of every record of term 2, after its backup
//   tavrin_kill_driver SCHOOL roll-call absence|lateness
//       the roll call of the day and section of the first dated record:
//       every third student unmarked, the others marked excused and
//       unexcused in turn (records added, changed and removed)

#include "data/Database.h"
#include "deletion/DeletionStore.h"
#include "recording/RecordStore.h"
#include "rollcall/RollCall.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QTextStream>

#include <cstdio>

namespace {

int save(data::Database &school, recording::RecordKind kind)
{
    const QList<data::Row> students = school.select(
        QStringLiteral("SELECT numberh FROM st_student WHERE all1 = ? AND alsaf = "
                       "(SELECT MIN(alsaf) FROM st_student) AND alfasel = ? ORDER BY rowid"),
        {1000, 1});
    QList<recording::EntryRow> rows;
    for (const data::Row &student : students) {
        recording::EntryRow row;
        row.hasStudent = true;
        row.number = student.value(QStringLiteral("numberh")).toString();
        row.excusedDays = 3;
        row.excusedReason = QStringLiteral("مراجعة المستشفى");
        row.unexcusedDays = 2;
        row.reasonIndex = 1;
        rows << row;
    }
    const recording::SaveResult result = recording::RecordStore(school, kind).save(rows, 1);
    QTextStream(stdout) << "saved " << result.excused << " excused, " << result.unexcused
                        << " unexcused\n";
    return 0;
}

int remove(data::Database &school, deletion::RecordKind kind, bool wholeTerm)
{
    deletion::DeletionStore store(school, kind);
    if (wholeTerm) {
        const deletion::TermDeletion done = store.deleteTerm(2, QDateTime::currentDateTime());
        QTextStream(stdout) << "deleted " << done.deleted << "\n";
        return 0;
    }
    const QString number =
        school
            .scalar(QStringLiteral("SELECT numberh FROM %1 WHERE term = ? ORDER BY rowid")
                        .arg(data::recordTable(kind).table),
                    {1})
            .toString();
    QTextStream(stdout) << "deleted " << store.deleteStudentTerm(number, 1) << "\n";
    return 0;
}

int rollCall(data::Database &school, data::RecordKind kind)
{
    const QList<data::Row> first = school.select(
        QStringLiteral("SELECT t.date1_d AS d, t.date1_m AS m, t.date1_y AS y, s.alsaf AS g, "
                       "s.alfasel AS f FROM %1 t JOIN st_student s ON s.numberh = t.numberh "
                       "WHERE t.date1_d IS NOT NULL AND s.all1 = ? ORDER BY t.rowid LIMIT 1")
            .arg(data::recordTable(kind).table),
        {data::EnrolledStatus});
    if (first.isEmpty())
        return 1;
    const data::Row &at = first.first();
    const rollcall::RollKey key{{at.value(QStringLiteral("d")).toInt(),
                                 at.value(QStringLiteral("m")).toInt(),
                                 at.value(QStringLiteral("y")).toInt()},
                                kind,
                                at.value(QStringLiteral("g")).toLongLong(),
                                at.value(QStringLiteral("f")).toLongLong()};
    rollcall::RollCall roll(school);
    QList<rollcall::RollStudent> students = roll.load(key);
    for (int i = 0; i < students.size(); ++i) {
        rollcall::RollMark &mark = students[i].mark;
        mark = i % 3 == 2 ? rollcall::RollMark{}
                          : rollcall::RollMark{true, i % 3 == 0, 1, QStringLiteral("مراجعة")};
    }
    const rollcall::RollChanges changes = roll.save(key, 1, students);
    QTextStream(stdout) << "added " << changes.added << ", changed " << changes.changed
                        << ", removed " << changes.removed << "\n";
    return 0;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.size() != 3 ||
        !QStringList{QStringLiteral("absence"), QStringLiteral("lateness")}.contains(args.at(2))) {
        std::fputs("usage: tavrin_kill_driver SCHOOL save|delete-student|delete-term|roll-call "
                   "absence|lateness\n",
                   stderr);
        return 2;
    }
    const bool absence = args.at(2) == QStringLiteral("absence");
    try {
        data::Database school = data::Database::open(args.at(0));
        if (args.at(1) == QStringLiteral("roll-call"))
            return rollCall(school,
                            absence ? data::RecordKind::Absence : data::RecordKind::Lateness);
        if (args.at(1) == QStringLiteral("save"))
            return save(school,
                        absence ? recording::RecordKind::Absence : recording::RecordKind::Lateness);
        const auto kind = absence ? deletion::RecordKind::Absence : deletion::RecordKind::Lateness;
        if (args.at(1) == QStringLiteral("delete-student"))
            return remove(school, kind, false);
        if (args.at(1) == QStringLiteral("delete-term"))
            return remove(school, kind, true);
    } catch (const data::DbError &e) {
        QTextStream(stderr) << e.userText() << "\n";
        return 1;
    } catch (const deletion::BackupError &e) {
        QTextStream(stderr) << e.userText() << "\n";
        return 1;
    }
    std::fputs("unknown job\n", stderr);
    return 2;
}

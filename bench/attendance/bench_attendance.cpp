// Times writing the attendance statements of every enrolled student of the
// large benchmark school (tavrin_gen_school DIR), for a range of 354 dates
// and for both terms, and beside them the count of the records per student
// as the statements make it (one pass, counted per student) and as they
// made it before (grouped, and so sorted, by the engine).
//
//   tavrin_bench_attendance DIR [--runs N]

#include "../Timing.h"

#include "attendance/AttendanceStatements.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/SchoolFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QSqlQuery>

namespace {

// The former count: the engine groups the records by kind and student.
QHash<QString, attendance::Counts> formerCount(const data::Database &school)
{
    const data::RecordTable &absence = data::recordTable(data::RecordKind::Absence);
    QHash<QString, attendance::Counts> counts;
    school.forEach(QStringLiteral("SELECT %2, numberh, COUNT(*) FROM %1 WHERE %2 IN (?, ?)"
                                  " GROUP BY %2, numberh")
                       .arg(absence.table, absence.kindField),
                   {absence.excused, absence.unexcused}, [&counts, &absence](const QSqlQuery &q) {
                       if (q.value(1).isNull())
                           return;
                       attendance::Counts &c = counts[q.value(1).toString()];
                       (q.value(0).toString() == absence.excused.toString() ? c.excused
                                                                            : c.unexcused) =
                           q.value(2).toLongLong();
                   });
    return counts;
}

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        bench::out() << "usage: tavrin_bench_attendance DIR [--runs N]\n";
        return 2;
    }
    int runs = 5;
    if (args.size() >= 3 && args.at(1) == QStringLiteral("--runs"))
        runs = std::max(1, args.at(2).toInt());

    attendance::Selection range;
    range.range = true;
    // 1/1 to 24/12 of the generated school's year: 11 * 30 + 24 = 354 dates.
    range.fields = {QStringLiteral("1"),  QStringLiteral("1"),  QStringLiteral("1447"),
                    QStringLiteral("24"), QStringLiteral("12"), QStringLiteral("1447")};
    attendance::Selection both;
    both.term1 = both.term2 = true;

    try {
        data::Database school =
            data::Database::open(QDir(args.first()).filePath(QStringLiteral("maAREF.mdb")));
        bench::out() << school.count(QStringLiteral("st_student")) << " students, "
                     << school.count(QStringLiteral("st_tavrin")) << " absence records, " << runs
                     << " runs\n";
        qint64 students = 0;
        const auto write = [&](const attendance::Selection &selection) {
            const attendance::Outcome outcome = attendance::writeStatements(school, selection);
            if (!outcome.done)
                throw data::DbError(data::DbError::Kind::Engine, school.path(), outcome.message);
            students = outcome.students;
        };
        bench::time("range of 354 dates", runs, [&] { write(range); });
        bench::time("both terms", runs, [&] { write(both); });
        bench::out() << "  statements written: " << students << "\n";

        QHash<QString, attendance::Counts> now;
        QHash<QString, attendance::Counts> before;
        bench::time("count, one pass", runs,
                    [&] { now = attendance::countByTerm(school, true, true); });
        bench::time("count, grouped", runs, [&] { before = formerCount(school); });
        bench::out() << "  the same counts: " << (now == before ? "yes" : "NO") << "\n";

        // One statement to show what was written.
        bench::out() << "first student: "
                     << school
                            .scalar(QStringLiteral("SELECT mwazab_1 FROM st_student WHERE %1"
                                                   " ORDER BY numberh")
                                        .arg(data::enrolledCondition()),
                                    {data::EnrolledStatus})
                            .toString()
                     << "\n";
    } catch (const data::DbError &e) {
        QTextStream(stderr) << e.userText() << "\n";
        return 1;
    }
    return 0;
}

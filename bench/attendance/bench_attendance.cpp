// Times writing the attendance statements of every enrolled student of the
// large benchmark school (tavrin_gen_school DIR), for a range of 354 dates
// and for both terms.
//
//   tavrin_bench_attendance DIR [--runs N]

#include "attendance/AttendanceStatements.h"
#include "data/Database.h"
#include "data/DbError.h"
#include "data/SchoolFacts.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTextStream>

#include <algorithm>

namespace {

struct Case
{
    const char *name;
    attendance::Selection selection;
};

} // namespace

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: tavrin_bench_attendance DIR [--runs N]\n";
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
    const Case cases[] = {{"range of 354 dates", range}, {"both terms", both}};

    try {
        data::Database school =
            data::Database::open(QDir(args.first()).filePath(QStringLiteral("maAREF.mdb")));
        const auto dates = attendance::datesInRange(*attendance::checkRange(range.fields).range);
        out << "dates in the range: " << dates.size() << "\n";
        for (const Case &c : cases) {
            QList<qint64> times;
            qint64 students = 0;
            for (int i = 0; i < runs; ++i) {
                QElapsedTimer timer;
                timer.start();
                const attendance::Outcome outcome =
                    attendance::writeStatements(school, c.selection);
                times << timer.elapsed();
                students = outcome.students;
                if (!outcome.done) {
                    QTextStream(stderr) << outcome.message << "\n";
                    return 1;
                }
            }
            std::sort(times.begin(), times.end());
            out << c.name << ": " << students << " students, median " << times.at(times.size() / 2)
                << " ms, slowest " << times.last() << " ms over " << runs << " runs\n";
        }
        // One statement to show what was written.
        out << "first student: "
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

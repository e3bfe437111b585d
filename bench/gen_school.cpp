// Writes the large benchmark school: a school folder with REP3.mdb listing one
// school (code "a") and its database maAREF.mdb holding 2,000 enrolled
// students in 50 sections, 200,000 absence and 60,000 lateness records.
//
//   tavrin_gen_school DIR [--students N] [--students-per-section N] [--absence N]
//                     [--lateness N] [--absence-per-student N]
//                     [--lateness-per-student N]
//
// --students N sizes the school (N students in the same 50 sections, with
// 100 absence and 30 lateness records per student unless those are given).
// --absence-per-student and --lateness-per-student give the records as a
// number per student instead (a district's schools: 10 and 3).

#include "data/Database.h"
#include "data/DemoSchool.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTextStream>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    QTextStream out(stdout);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty()) {
        QTextStream(stderr) << "usage: tavrin_gen_school DIR [--students N] "
                               "[--students-per-section N] [--absence N] [--lateness N] "
                               "[--absence-per-student N] [--lateness-per-student N]\n";
        return 2;
    }
    data::DemoOptions o = data::largeSchoolOptions();
    bool recordsGiven = false;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2)
        recordsGiven = recordsGiven || args.at(i) == QStringLiteral("--absence") ||
                       args.at(i) == QStringLiteral("--lateness") ||
                       args.at(i).endsWith(QStringLiteral("-per-student"));
    int absencePerStudent = -1;
    int latenessPerStudent = -1;
    for (qsizetype i = 1; i + 1 < args.size(); i += 2) {
        const int value = args.at(i + 1).toInt();
        if (args.at(i) == QStringLiteral("--students")) {
            const int sections = o.grades * o.sectionsPerGrade;
            o.studentsPerSection = qMax(1, (value + sections - 1) / sections);
            if (!recordsGiven) {
                o.absenceRecords = value * 100;
                o.latenessRecords = value * 30;
            }
        } else if (args.at(i) == QStringLiteral("--students-per-section"))
            o.studentsPerSection = value;
        else if (args.at(i) == QStringLiteral("--absence"))
            o.absenceRecords = value;
        else if (args.at(i) == QStringLiteral("--lateness"))
            o.latenessRecords = value;
        else if (args.at(i) == QStringLiteral("--absence-per-student"))
            absencePerStudent = value;
        else if (args.at(i) == QStringLiteral("--lateness-per-student"))
            latenessPerStudent = value;
    }
    const int students = o.grades * o.sectionsPerGrade * o.studentsPerSection;
    if (absencePerStudent >= 0)
        o.absenceRecords = students * absencePerStudent;
    if (latenessPerStudent >= 0)
        o.latenessRecords = students * latenessPerStudent;

    const QDir dir(args.first());
    QDir().mkpath(dir.path());
    QElapsedTimer timer;
    timer.start();
    try {
        const QString registry = dir.filePath(QStringLiteral("REP3.mdb"));
        if (!QFileInfo::exists(registry)) {
            data::Database db =
                data::Database::create(registry, QStringLiteral(":/sql/registry.sql"));
            db.insert(QStringLiteral("MAR1"), {{QStringLiteral("mar1"), o.schoolName},
                                               {QStringLiteral("code"), QStringLiteral("a")}});
        }
        data::writeSchoolDatabase(dir.filePath(QStringLiteral("maAREF.mdb")), o);
    } catch (const data::DbError &e) {
        QTextStream(stderr) << e.userText() << "\n";
        return 1;
    }
    out << "large school written to " << dir.path() << " in " << timer.elapsed() << " ms\n";
    return 0;
}

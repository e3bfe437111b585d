#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

namespace data {
class Database;
}

namespace district {

class PgConnection;

// One school's row of the district report (or the district's totals).
struct SchoolFigures
{
    QString code;
    QString name;
    qint64 students = 0;                // enrolled students
    std::optional<int> studyDays;       // both terms; the totals have one only when all agree
    qint64 absenceDays = 0;             // every absence record of an enrolled student
    std::optional<double> ratio;        // absence days / (students × study days), per cent
    std::array<qint64, 5> bands{};      // students in each of the school reports' five bands
    qint64 chronic = 0;                 // students absent 10 % of the study days or more
    std::optional<double> chronicShare; // of the students, per cent
    qint64 unexcusedDays = 0;
    std::optional<double> unexcusedPerStudent;
};

struct DistrictFigures
{
    QString year;
    QList<SchoolFigures> schools; // by school code
    SchoolFigures totals;
};

// The school years published, the latest first.
QStringList publishedYears(PgConnection &db);

// The district report for a school year (empty: the latest published),
// read through the login's row security: a district role sees every school,
// a school's role its own. Refuses an unknown schema (DistrictError), and a
// year nobody published (UserError).
DistrictFigures districtFigures(PgConnection &db, const QString &year = {});

// The report's own SQLite file in the work folder, which the template reads.
QString reportDbPath(const QString &workDir);
QString reportDbFileName(); // "TavrinDistrict.db"

// Empties and fills the report tables (DistrictReport, DistrictHeader) of
// that file, creating it when missing; `source` names the server in the
// header. One transaction. Throws data::DbError.
void writeReportTables(const QString &path, const DistrictFigures &figures, const QString &source);

} // namespace district

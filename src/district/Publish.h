#pragma once

#include "data/StudyDays.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>

namespace data {
class Database;
}

namespace district {

class PgConnection;

// One student as the district receives it, with the totals of its records.
struct PublishedStudent
{
    QString number;
    QVariant gradeCode;
    QString gradeName;
    QVariant sectionCode;
    QString sectionName;
    bool enrolled = false;
    QString name; // null unless the school sends names
    int absenceDays = 0;
    int absenceExcused = 0;
    int absenceUnexcused = 0;
    int latenessCount = 0;
};

// One absence ('A') or lateness ('L') record: no free text, the reason only
// as its code.
struct PublishedRecord
{
    QString number;
    char kind = 'A';
    QVariant term;
    QVariant day;
    QVariant month;
    QVariant year;
    QVariant excused; // bool; null when the kind code is neither excused nor unexcused
    QVariant reasonCode;
};

// What one school publishes for its school year.
struct SchoolSnapshot
{
    QString schoolName;
    QString schoolYear;
    data::StudyDays days;
    bool namesIncluded = false;
    QList<PublishedStudent> students;
    QList<PublishedRecord> records;
    qsizetype recordsLeftOut = 0; // records of no listed student (no number, or unknown)
};

// Reads the school database: its year (sch_start1), its name, every student
// with a number (the first row of a number repeated), grade and section
// names, and every absence and lateness record of a listed student. Names
// only when `withNames`. Throws data::DbError; a school without a school year
// is refused (UserError).
SchoolSnapshot readSchool(const data::Database &school, const data::StudyDays &days,
                          bool withNames);

// How far a publish has come: a stage's Arabic words and a fraction of 0 to 100.
using PublishProgress = std::function<void(const QString &stage, int percent)>;

struct PublishResult
{
    qsizetype students = 0;
    qsizetype records = 0;
    bool replaced = false; // the school had published this year before
};

// Replaces the school's rows for its year in the district database with the
// snapshot, in one transaction: either all of it is there afterwards or the
// rows stay as they were. Refuses (DistrictError) an unknown schema, a login
// that does not publish for `schoolCode`, and anything the server refuses.
// Rows of other schools, and of other years, are never touched.
PublishResult publish(PgConnection &db, const QString &schoolCode, const SchoolSnapshot &school,
                      const PublishProgress &progress = {});

} // namespace district

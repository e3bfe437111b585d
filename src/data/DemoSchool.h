#pragma once

#include <QString>

namespace data {

// Shape of a generated school. The defaults give the demo school; the
// benchmark asks for a large one.
struct DemoOptions
{
    int grades = 6;
    int sectionsPerGrade = 2;
    int studentsPerSection = 24;
    int absenceRecords = 1800;
    int latenessRecords = 500;
    int hijriYear = 1447;
    int otherStatusEvery = 29;     // every n-th student has left (all1 != 1000); 0: none
    int namePartMissingEvery = 37; // every n-th student lacks name3; 0: none
    unsigned seed = 1447;
    QString schoolName = QStringLiteral("مدرسة الأمل الابتدائية");
};

// The large school the benchmarks measure: 2,000 enrolled students in 50
// sections, 200,000 absence and 60,000 lateness records.
DemoOptions largeSchoolOptions();

// Writes a new school database file from the school schema and fills it.
// Throws DbError; refuses to overwrite an existing file.
void writeSchoolDatabase(const QString &path, const DemoOptions &options);

// Writes a demo school folder: REP3.mdb listing two schools and their two
// school databases. Existing files are left as they are.
void writeDemoFolder(const QString &dir);

} // namespace data

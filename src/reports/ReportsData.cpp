/*
 * Reads the grade and section names for the reports window. Each call builds a ClassDirectory over
 * the working database; gradeNames keeps only the name of each grade row, in the order gradeRows
 * returns them.
 */
#include "ReportsData.h"

#include "data/ClassDirectory.h"
#include "data/Database.h"

namespace reports {

QStringList gradeNames(const data::Database &working)
{
    QStringList names;
    for (const data::ClassChoice &grade :
         data::ClassDirectory(working, data::ClassDirectory::Source::Working).gradeRows())
        names << grade.name;
    return names;
}

QStringList sectionNames(const data::Database &working, const QString &grade)
{
    return data::ClassDirectory(working, data::ClassDirectory::Source::Working).sectionNames(grade);
}

} // namespace reports

#pragma once

#include <QStringList>

#include <optional>

namespace data {
class Database;
}

namespace reports {

// Study days of the two terms as the reports use them.
struct StudyDays
{
    int term1 = 1;
    int term2 = 1;
    int total() const { return term1 + term2; }
};

// What the reports window lists, from the working database.
QStringList gradeNames(const data::Database &working);
QStringList sectionNames(const data::Database &working, const QString &grade);

// The first row of Ayam; nothing when the table is empty. A null day reads as 1,
// as an empty table does.
std::optional<StudyDays> readStudyDays(const data::Database &working);

// Edits the first row of Ayam, or adds one when there is none; All_F is the sum.
void saveStudyDays(data::Database &working, const StudyDays &days);

} // namespace reports

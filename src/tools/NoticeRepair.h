#pragma once

#include <QString>

namespace data {
class Database;
class SchoolSession;
struct TouchedStudents;
} // namespace data

namespace tools {

// Sets the reason code to 0 on every absence record where it is null, so that the school system's
// notices show those absences. One transaction: every such record or none. Lateness records are not
// touched. Returns the number of records repaired; `touched`, when given, receives the students
// whose records were repaired. Throws data::DbError.
int repairNotices(data::Database &school, data::TouchedStudents *touched = nullptr);

// The same on the chosen school's database.
int repairNoticesAt(const data::SchoolSession &session);

} // namespace tools

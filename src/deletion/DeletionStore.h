#pragma once

#include "data/AppError.h"
#include "data/Database.h"
#include "data/RecordStore.h"
#include "data/SchoolCalendar.h"
#include "data/SchoolFacts.h"

#include <QDateTime>
#include <QList>
#include <QString>

namespace deletion {

// Which records a deletion window works on.
using data::RecordKind;

// A grade or a section as the lists show it: its code as text, and its name.
struct Choice
{
    QString code;
    QString name;
};

// A student of a section, in query order.
using Student = data::ClassStudent;

struct DayCounts
{
    qint64 excused = 0;
    qint64 unexcused = 0;
};

// The number of a list text: a decimal parse of its leading digits, 0 when
// there are none.
qint64 leadingNumber(const QString &text);

using data::termName;

// A number of records as a sentence says it: "سجل واحد", "سجلان", "3 سجلات",
// "1,234 سجلاً".
QString recordCountText(qint64 count);

// A backup of the school database could not be written.
class BackupError : public data::AppError
{
public:
    BackupError(QString source, QString target, QString details = {}, bool diskFull = false);
    QString userText() const override;

private:
    QString m_source;
    QString m_target;
    bool m_diskFull;
};

// Copies a database file to "<name>.<yyyyMMdd-HHmmss>.bak" in its own folder
// and returns the copy's path. When that name is taken already (two backups
// within one second) "-2" up to "-9" is added to the time. Throws BackupError
// when no free name is left or the copy fails.
QString backupDatabaseFile(const QString &path, const QDateTime &when);

// The result of deleting a whole term.
struct TermDeletion
{
    int deleted = 0;
    QString backupPath;
    data::TouchedStudents touched;
};

// The queries of the deletion windows on an open school database: the lists
// to choose from, a student's counts of a term, and the two deletions, each
// in one transaction.
class DeletionStore
{
public:
    DeletionStore(data::Database &school, RecordKind kind);

    RecordKind kind() const { return m_kind; }

    QList<Choice> grades() const;
    QList<Choice> sections(const QString &gradeCode) const;
    // Enrolled students of a section, in stored order.
    QList<Student> students(const QString &gradeCode, const QString &sectionNumber) const;

    DayCounts counts(const QString &studentNumber, int term) const;

    // Records of any kind of one student in a term, and of everyone in a term.
    qint64 studentRecords(const QString &studentNumber, int term) const;
    qint64 termRecords(int term) const;

    // Deletes one student's records of a term; all of them or none.
    int deleteStudentTerm(const QString &studentNumber, int term);

    // Copies the school database file to a dated backup, then deletes every
    // record of the term. No backup, no deletion: a BackupError leaves the
    // records as they were, as does any engine error.
    TermDeletion deleteTerm(int term, const QDateTime &when);

private:
    data::Database &m_school;
    RecordKind m_kind;
};

} // namespace deletion

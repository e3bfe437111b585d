/*
 * Backs the absence and lateness deletion windows for a single record kind. It turns list texts
 * into numbers and words record counts in Arabic. It also wraps ClassDirectory and RecordStore
 * queries on one open school database. Each query builds a fresh ClassDirectory or RecordStore
 * over the shared database reference and returns plain values. A whole-term deletion hands
 * RecordStore a callback that copies the database file first, so a failed backup, thrown as
 * BackupError, stops the deletion.
 */
#include "DeletionStore.h"

#include "data/ClassDirectory.h"
#include "data/RecordStore.h"

#include "data/ArabicText.h"
#include "data/OutputFile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <limits>

namespace deletion {

qint64 leadingNumber(const QString &text)
{
    qint64 value = 0;
    for (const QChar c : text) {
        // Any character outside the ASCII digits ends the parse: "12ب" gives 12, and an empty or
        // letter-first text gives 0.
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        // Above (max − 9) / 10, value * 10 + 9 could overflow qint64, so the parse stops there and
        // keeps the digits read so far.
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString recordCountText(qint64 count)
{
    if (count == 1)
        return QStringLiteral("سجل واحد");
    if (count == 2)
        return QStringLiteral("سجلان");
    // Grouped in thousands with Latin digits, as the program's figures are.
    const QString number = QLocale(QLocale::English).toString(count);
    // Only the last two digits choose the word: 1,234 ends in 34 and takes "سجلاً", 103 ends in 3
    // and takes "سجلات", and 100 ends in 00 and takes "سجل". A count of 0 also reaches here and
    // reads "0 سجل".
    const qint64 lastTwo = count % 100;
    if (lastTwo >= 3 && lastTwo <= 10)
        return number + QStringLiteral(" سجلات");
    if (lastTwo == 0 || lastTwo == 1 || lastTwo == 2)
        return number + QStringLiteral(" سجل");
    return number + QStringLiteral(" سجلاً");
}

// With no details given, the technical text names the source and target paths of the failed copy.
BackupError::BackupError(QString source, QString target, QString details, bool diskFull)
    : AppError("backup of the school database failed",
               details.isEmpty() ? QStringLiteral("copy of %1 to %2 failed").arg(source, target)
                                 : details),
      m_source(std::move(source)), m_target(std::move(target)), m_diskFull(diskFull)
{}

QString BackupError::userText() const
{
    const QString unchanged = QStringLiteral("لذلك لم يتم الحذف، ولم يتغير شيء في قاعدة البيانات.");
    // A full disk gets its own sentence about the target; in either case the user also learns that
    // nothing was deleted.
    if (m_diskFull)
        return data::diskFullSentence(m_target) + QLatin1Char('\n') + unchanged;
    return QStringLiteral("تعذر عمل نسخة احتياطية من قاعدة بيانات المدرسة %1 في الملف %2\n")
               .arg(data::pathText(m_source), data::pathText(m_target)) +
           unchanged;
}

QString backupDatabaseFile(const QString &path, const QDateTime &when)
{
    const QFileInfo source(path);
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = source.fileName() + QLatin1Char('.') + stamp;
    QString target = source.dir().filePath(base + QStringLiteral(".bak"));
    // Tries the plain name, then "-2" through "-9". The loop ends once a name is free or after n =
    // 9, so at most nine names are tried.
    for (int n = 2; QFileInfo::exists(target) && n < 10; ++n)
        target = source.dir().filePath(base + QStringLiteral("-%1.bak").arg(n));
    if (QFileInfo::exists(target))
        throw BackupError(path, target);
    // The copy is whole and on the disk before anything is deleted.
    try {
        data::copyWholeFile(path, target);
    } catch (const data::FileError &e) {
        throw BackupError(path, target, e.details(), e.diskFull());
    }
    // A copy whose size differs from the source is removed, so a short backup is not left behind,
    // and the backup counts as failed.
    if (QFileInfo(target).size() != source.size()) {
        QFile::remove(target);
        throw BackupError(path, target);
    }
    return target;
}

DeletionStore::DeletionStore(data::Database &school, RecordKind kind)
    : m_school(school), m_kind(kind)
{}

QList<Choice> DeletionStore::grades() const
{
    QList<Choice> grades;
    // Grade codes become text here; sections() parses them back with leadingNumber.
    for (const data::ClassChoice &grade : data::ClassDirectory(m_school).gradeRows())
        grades.append({grade.code.toString(), grade.name});
    return grades;
}

QList<Choice> DeletionStore::sections(const QString &gradeCode) const
{
    QList<Choice> sections;
    for (const data::ClassChoice &section :
         data::ClassDirectory(m_school).sections(leadingNumber(gradeCode)))
        sections.append({section.code.toString(), section.name});
    return sections;
}

QList<Student> DeletionStore::students(const QString &gradeCode, const QString &sectionNumber) const
{
    return data::ClassDirectory(m_school).students(leadingNumber(gradeCode),
                                                   leadingNumber(sectionNumber));
}

DayCounts DeletionStore::counts(const QString &studentNumber, int term) const
{
    const data::ExcuseCounts counts =
        data::RecordStore(std::as_const(m_school)).excuseCounts(m_kind, studentNumber, term);
    return {counts.excused, counts.unexcused};
}

qint64 DeletionStore::studentRecords(const QString &studentNumber, int term) const
{
    return data::RecordStore(std::as_const(m_school)).countInTerm(m_kind, term, studentNumber);
}

qint64 DeletionStore::termRecords(int term) const
{
    return data::RecordStore(std::as_const(m_school)).countInTerm(m_kind, term);
}

int DeletionStore::deleteStudentTerm(const QString &studentNumber, int term)
{
    return data::RecordStore(m_school).deleteStudentTerm(m_kind, studentNumber, term).records;
}

TermDeletion DeletionStore::deleteTerm(int term, const QDateTime &when)
{
    TermDeletion result;
    const data::Written written = data::RecordStore(m_school).deleteTerm(m_kind, term, [&] {
        // No backup, no deletion: a throw here leaves every record.
        result.backupPath = backupDatabaseFile(m_school.path(), when);
    });
    result.deleted = written.records;
    result.touched = written.touched;
    return result;
}

} // namespace deletion

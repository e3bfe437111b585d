#include "DeletionStore.h"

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
        if (c < QLatin1Char('0') || c > QLatin1Char('9'))
            break;
        if (value > (std::numeric_limits<qint64>::max() - 9) / 10)
            break;
        value = value * 10 + (c.unicode() - u'0');
    }
    return value;
}

QString termName(int term)
{
    switch (term) {
    case 1:
        return QStringLiteral("الفصل الدراسي الأول");
    case 2:
        return QStringLiteral("الفصل الدراسي الثاني");
    default:
        return QStringLiteral("الفصل الدراسي %1").arg(term);
    }
}

QString recordCountText(qint64 count)
{
    if (count == 1)
        return QStringLiteral("سجل واحد");
    if (count == 2)
        return QStringLiteral("سجلان");
    // Grouped in thousands with Latin digits, as the program's figures are.
    const QString number = QLocale(QLocale::English).toString(count);
    const qint64 lastTwo = count % 100;
    if (lastTwo >= 3 && lastTwo <= 10)
        return number + QStringLiteral(" سجلات");
    if (lastTwo == 0 || lastTwo == 1 || lastTwo == 2)
        return number + QStringLiteral(" سجل");
    return number + QStringLiteral(" سجلاً");
}

BackupError::BackupError(QString source, QString target, QString details, bool diskFull)
    : AppError("backup of the school database failed",
               details.isEmpty() ? QStringLiteral("copy of %1 to %2 failed").arg(source, target)
                                 : details),
      m_source(std::move(source)), m_target(std::move(target)), m_diskFull(diskFull)
{}

QString BackupError::userText() const
{
    const QString unchanged = QStringLiteral("لذلك لم يتم الحذف، ولم يتغير شيء في قاعدة البيانات.");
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
    if (QFileInfo(target).size() != source.size()) {
        QFile::remove(target);
        throw BackupError(path, target);
    }
    return target;
}

DeletionStore::DeletionStore(data::Database &school, RecordKind kind)
    : m_school(school), m_kind(kind)
{}

QString DeletionStore::table() const
{
    return data::recordTable(m_kind).table;
}

QList<Choice> DeletionStore::grades() const
{
    QList<Choice> grades;
    for (const data::ClassChoice &grade : data::ClassList(m_school).grades())
        grades.append({grade.code.toString(), grade.name});
    return grades;
}

QList<Choice> DeletionStore::sections(const QString &gradeCode) const
{
    QList<Choice> sections;
    for (const data::ClassChoice &section :
         data::ClassList(m_school).sections(leadingNumber(gradeCode)))
        sections.append({section.code.toString(), section.name});
    return sections;
}

QList<Student> DeletionStore::students(const QString &gradeCode, const QString &sectionNumber) const
{
    return data::ClassList(m_school).students(leadingNumber(gradeCode),
                                              leadingNumber(sectionNumber));
}

DayCounts DeletionStore::counts(const QString &studentNumber, int term) const
{
    const data::RecordTable &records = data::recordTable(m_kind);
    const QString where =
        QStringLiteral("numberh = ? AND term = ? AND %1 = ?").arg(records.kindField);
    DayCounts counts;
    counts.excused = m_school.count(table(), where, {studentNumber, term, records.excused});
    counts.unexcused = m_school.count(table(), where, {studentNumber, term, records.unexcused});
    return counts;
}

qint64 DeletionStore::studentRecords(const QString &studentNumber, int term) const
{
    return m_school.count(table(), QStringLiteral("numberh = ? AND term = ?"),
                          {studentNumber, term});
}

qint64 DeletionStore::termRecords(int term) const
{
    return m_school.count(table(), QStringLiteral("term = ?"), {term});
}

int DeletionStore::deleteStudentTerm(const QString &studentNumber, int term)
{
    int deleted = 0;
    const data::OwnWrite write(m_school);
    m_school.transaction([&] {
        deleted = m_school.remove(table(), QStringLiteral("numberh = ? AND term = ?"),
                                  {studentNumber, term});
    });
    data::TouchedStudents touched;
    touched.add(studentNumber);
    write.done(touched);
    return deleted;
}

TermDeletion DeletionStore::deleteTerm(int term, const QDateTime &when)
{
    TermDeletion result;
    const data::OwnWrite write(m_school);
    m_school.transaction([&] {
        // Reading first holds the file's shared lock for the rest of the
        // transaction, so no other program can change it while it is copied.
        // The students of those records are the ones the deletion touches.
        m_school.forEach(
            QStringLiteral("SELECT DISTINCT numberh FROM %1 WHERE term = ?").arg(table()), {term},
            [&result](const QSqlQuery &q) {
                result.touched.add(q.value(0).isNull() ? QString() : q.value(0).toString());
            });
        result.backupPath = backupDatabaseFile(m_school.path(), when);
        result.deleted = m_school.remove(table(), QStringLiteral("term = ?"), {term});
    });
    write.done(result.touched);
    return result;
}

} // namespace deletion

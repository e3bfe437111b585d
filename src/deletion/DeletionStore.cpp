#include "DeletionStore.h"

#include <QCollator>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>

#include <algorithm>
#include <limits>
#include <numeric>

namespace deletion {

namespace {

QString partText(const QVariant &part)
{
    return part.isNull() ? QString() : part.toString();
}

} // namespace

QString displayName(const QVariant &name1, const QVariant &name2, const QVariant &name3,
                    const QVariant &name4)
{
    return partText(name1) + QLatin1Char(' ') + partText(name2) + QLatin1Char(' ') +
           partText(name3) + QLatin1Char(' ') + partText(name4);
}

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

QList<qsizetype> nameOrder(const QList<Student> &students)
{
    QList<qsizetype> order(students.size());
    std::iota(order.begin(), order.end(), 0);
    QCollator collator(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return collator.compare(students.at(a).name, students.at(b).name) < 0;
    });
    return order;
}

BackupError::BackupError(QString source, QString target)
    : std::runtime_error("backup of the school database failed"), m_source(std::move(source)),
      m_target(std::move(target))
{}

QString BackupError::userText() const
{
    return QStringLiteral("تعذر عمل نسخة احتياطية من قاعدة بيانات المدرسة %1 في الملف %2\n"
                          "لذلك لم يتم الحذف، ولم يتغير شيء في قاعدة البيانات.")
        .arg(QDir::toNativeSeparators(m_source), QDir::toNativeSeparators(m_target));
}

QString backupDatabaseFile(const QString &path, const QDateTime &when)
{
    const QFileInfo source(path);
    const QString stamp = when.toString(QStringLiteral("yyyyMMdd-HHmmss"));
    const QString base = source.fileName() + QLatin1Char('.') + stamp;
    QString target = source.dir().filePath(base + QStringLiteral(".bak"));
    for (int n = 2; QFileInfo::exists(target) && n < 10; ++n)
        target = source.dir().filePath(base + QStringLiteral("-%1.bak").arg(n));
    if (QFileInfo::exists(target) || !QFile::copy(path, target))
        throw BackupError(path, target);
    // The copy must be whole before anything is deleted.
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
    return m_kind == RecordKind::Absence ? QStringLiteral("st_tavrin")
                                         : QStringLiteral("st_takhir");
}

QList<Choice> DeletionStore::grades() const
{
    QList<Choice> grades;
    m_school.forEach(QStringLiteral("SELECT alsaf, safname FROM st_sofoof ORDER BY rowid"), {},
                     [&grades](const QSqlQuery &q) {
                         grades.append({q.value(0).toString(), q.value(1).toString()});
                     });
    return grades;
}

QList<Choice> DeletionStore::sections(const QString &gradeCode) const
{
    QList<Choice> sections;
    m_school.forEach(
        QStringLiteral("SELECT mosalsalf, faslname FROM st_fosool WHERE alsaf = ? ORDER BY rowid"),
        {leadingNumber(gradeCode)}, [&sections](const QSqlQuery &q) {
            sections.append({q.value(0).toString(), q.value(1).toString()});
        });
    return sections;
}

QList<Student> DeletionStore::students(const QString &gradeCode, const QString &sectionNumber) const
{
    QList<Student> students;
    m_school.forEach(QStringLiteral("SELECT numberh, name1, name2, name3, name4 FROM st_student "
                                    "WHERE all1 = ? AND alsaf = ? AND alfasel = ? ORDER BY rowid"),
                     {1000, leadingNumber(gradeCode), leadingNumber(sectionNumber)},
                     [&students](const QSqlQuery &q) {
                         students.append(
                             {q.value(0).toString(),
                              displayName(q.value(1), q.value(2), q.value(3), q.value(4))});
                     });
    return students;
}

DayCounts DeletionStore::counts(const QString &studentNumber, int term) const
{
    // Absence keeps its kind as the text "1" or "2", lateness as the number 1 or 2.
    const bool absence = m_kind == RecordKind::Absence;
    const QString where = absence ? QStringLiteral("numberh = ? AND term = ? AND othr = ?")
                                  : QStringLiteral("numberh = ? AND term = ? AND is_accept = ?");
    const QVariant excused = absence ? QVariant(QStringLiteral("1")) : QVariant(1);
    const QVariant unexcused = absence ? QVariant(QStringLiteral("2")) : QVariant(2);
    DayCounts counts;
    counts.excused = m_school.count(table(), where, {studentNumber, term, excused});
    counts.unexcused = m_school.count(table(), where, {studentNumber, term, unexcused});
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
    m_school.transaction([&] {
        deleted = m_school.remove(table(), QStringLiteral("numberh = ? AND term = ?"),
                                  {studentNumber, term});
    });
    return deleted;
}

TermDeletion DeletionStore::deleteTerm(int term, const QDateTime &when)
{
    TermDeletion result;
    m_school.transaction([&] {
        // Reading first holds the file's shared lock for the rest of the
        // transaction, so no other program can change it while it is copied.
        termRecords(term);
        result.backupPath = backupDatabaseFile(m_school.path(), when);
        result.deleted = m_school.remove(table(), QStringLiteral("term = ?"), {term});
    });
    return result;
}

} // namespace deletion

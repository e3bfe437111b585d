/*
 * Describes where each kind of record is kept and turns stored values into text. recordTable gives
 * one descriptor per kind and reasonText maps a stored reason code to its listed text. displayName
 * and the two sorting functions build and order student names for lists. Both descriptors are
 * built once, on the first call, and returned by reference, so a caller may keep the reference.
 */
#include "SchoolFacts.h"

#include "Database.h"

#include <QCollator>
#include <QLocale>
#include <QSqlQuery>

#include <algorithm>
#include <numeric>

namespace data {

const RecordTable &recordTable(RecordKind kind)
{
    // Absence keeps its kind values as the texts "1" and "2"; the position of each reason in the
    // list is its code, and position 0 is the empty text.
    static const RecordTable absence{RecordKind::Absence,
                                     QStringLiteral("st_tavrin"),
                                     QStringLiteral("Ghyab"),
                                     QStringLiteral("othr"),
                                     QStringLiteral("1"),
                                     QStringLiteral("2"),
                                     QStringLiteral("absent_dissent"),
                                     QStringLiteral("remark"),
                                     {QString(), QStringLiteral("تكرر الغياب"),
                                      QStringLiteral("الغياب في الأسبوع الذي يسبق الإجازة"),
                                      QStringLiteral("الغياب في الأسبوع الذي يلي الإجازة"),
                                      QStringLiteral("الغياب في الأسبوع الذي يسبق الاختبارات"),
                                      QStringLiteral("تغيب عن حصة")}};
    // Lateness gives its kind values as whole numbers, not texts as absence does, so the QVariant
    // type differs between the two descriptors.
    static const RecordTable lateness{RecordKind::Lateness,
                                      QStringLiteral("st_takhir"),
                                      QStringLiteral("Takhir"),
                                      QStringLiteral("is_accept"),
                                      1,
                                      2,
                                      QStringLiteral("late_reson"),
                                      QStringLiteral("alsabab"),
                                      {QString(), QStringLiteral("تأخر عن التمارين الصباحية"),
                                       QStringLiteral("تأخر عن الحصة الدراسية")}};
    // Any kind other than Absence gets the lateness descriptor.
    return kind == RecordKind::Absence ? absence : lateness;
}

QString RecordTable::reasonText(const QVariant &code) const
{
    if (code.isNull())
        return {};
    bool ok = false;
    // A code that reads as a number inside the list gives its entry: lateness code 2 gives the
    // third entry. A code of 5 for lateness (three entries), a negative code or non-numeric text
    // falls through to toString, so 5 reads "5".
    const qint64 value = code.toLongLong(&ok);
    if (ok && value >= 0 && value < reasons.size())
        return reasons.at(value);
    return code.toString();
}

QString enrolledCondition()
{
    // A single placeholder; the caller binds EnrolledStatus to it.
    return QStringLiteral("all1 = ?");
}

QString displayName(const QVariant &name1, const QVariant &name2, const QVariant &name3,
                    const QVariant &name4)
{
    // A missing part (null or blank) leaves no gap: one blank between the
    // parts that exist.
    QStringList parts;
    // Each part is trimmed as well, so "Ali", null, " " and " Omar" give "Ali Omar".
    for (const QVariant *part : {&name1, &name2, &name3, &name4}) {
        const QString text = part->toString().trimmed();
        if (!text.isEmpty())
            parts << text;
    }
    return parts.join(QLatin1Char(' '));
}

QList<qsizetype> displayNameOrder(const QList<ClassStudent> &students)
{
    QList<qsizetype> order(students.size());
    // The order starts as 0, 1, …, n-1, and stable_sort keeps equal names in the order they came
    // in.
    std::iota(order.begin(), order.end(), 0);
    // The comparison follows Arabic (Saudi Arabia) collation; case-insensitivity only matters for
    // Latin letters within names.
    QCollator collator(QLocale(QLocale::Arabic, QLocale::SaudiArabia));
    collator.setCaseSensitivity(Qt::CaseInsensitive);
    std::stable_sort(order.begin(), order.end(), [&](qsizetype a, qsizetype b) {
        return collator.compare(students.at(a).displayName, students.at(b).displayName) < 0;
    });
    return order;
}

void sortByDisplayName(QList<ClassStudent> &students)
{
    // Builds a copy in the sorted order and moves it back, so the caller's list is replaced whole.
    QList<ClassStudent> sorted;
    sorted.reserve(students.size());
    for (const qsizetype position : displayNameOrder(students))
        sorted.append(students.at(position));
    students = std::move(sorted);
}

} // namespace data

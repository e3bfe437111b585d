/*
 * Keeps the study days of both terms in the first Ayam row of the working database and turns
 * absence counts into rounded percentages. The reader and the writer both address the lowest
 * rowid, so with extra rows they work on the same row. absenceRatio does all its rounding through
 * roundHalfEven.
 */
#include "StudyDays.h"

#include "AppError.h"
#include "Database.h"

namespace data {

QString daysOutOfRangeMessage(qint64 term1, qint64 term2)
{
    return QStringLiteral("أيام الدراسة المحفوظة (%1 و%2) ليست بين 0 و%3، فلا تصلح لحساب "
                          "النسب. أدخل أيام الدراسة الصحيحة واحفظها.")
        .arg(term1)
        .arg(term2)
        .arg(kMaxStudyDays);
}

QString noStudyDaysMessage()
{
    return QStringLiteral("لم تُحفظ أيام الدراسة بعد: أدخل عدد أيام الدراسة للفصلين الدراسيين في "
                          "نافذة تقارير الغياب واحفظها أولاً.");
}

std::optional<StudyDays> readStudyDays(const Database &working)
{
    const QList<Row> rows =
        working.select(QStringLiteral("SELECT f1, f2 FROM Ayam ORDER BY rowid LIMIT 1"));
    if (rows.isEmpty())
        return std::nullopt;
    const QVariant f1 = rows.first().value(QStringLiteral("f1"));
    const QVariant f2 = rows.first().value(QStringLiteral("f2"));
    // A null in either term means nothing was saved, which gives nothing; a value out of range
    // throws instead.
    if (f1.isNull() || f2.isNull())
        return std::nullopt;
    // Read wide, so that a huge stored value is seen as it is and refused.
    const qint64 term1 = f1.toLongLong();
    const qint64 term2 = f2.toLongLong();
    const auto fits = [](qint64 days) { return days >= 0 && days <= kMaxStudyDays; };
    // Both terms are checked before the narrowing int conversion below, so it never truncates.
    if (!fits(term1) || !fits(term2))
        throw UserError(daysOutOfRangeMessage(term1, term2));
    return StudyDays{int(term1), int(term2)};
}

void saveStudyDays(Database &working, const StudyDays &days)
{
    // All_F is written as the sum; the terms are not range-checked here.
    const Row fields{{QStringLiteral("f1"), days.term1},
                     {QStringLiteral("f2"), days.term2},
                     {QStringLiteral("All_F"), days.total()}};
    // One transaction keeps the count and the update or insert together, so there is never a
    // second row for the first one.
    working.transaction([&] {
        if (working.count(QStringLiteral("Ayam")) > 0)
            working.update(QStringLiteral("Ayam"), fields,
                           QStringLiteral("rowid = (SELECT MIN(rowid) FROM Ayam)"));
        else
            working.insert(QStringLiteral("Ayam"), fields);
    });
}

qint64 roundHalfEven(qint64 numerator, qint64 denominator)
{
    // For example, 7/2 gives quotient 3 and twiceRest 2, which equals the denominator with an odd
    // quotient, so the result is 4. 5/2 stays 2. 7/3 has twiceRest 2, below 3, so it stays 2.
    qint64 quotient = numerator / denominator;
    const qint64 twiceRest = 2 * (numerator % denominator);
    if (twiceRest > denominator || (twiceRest == denominator && quotient % 2 != 0))
        ++quotient;
    return quotient;
}

std::optional<double> absenceRatio(qint64 days, qint64 studyDays, int places)
{
    if (studyDays <= 0)
        return std::nullopt;
    // With places 3 the scale is 1000. For 1 day in 3: 100000/3 rounds to 33333, which divided by
    // 1000 gives 33.333.
    qint64 scale = 1;
    for (int i = 0; i < places; ++i)
        scale *= 10;
    return double(roundHalfEven(days * 100 * scale, studyDays)) / double(scale);
}

} // namespace data

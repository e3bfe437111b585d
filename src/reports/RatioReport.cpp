/*
 * Fills the Report1 table of the working database with the Full_Tabel students whose year total
 * MMM lies in one absence band, or in any band for the general report, and returns the band's
 * caption as the title. buildRatio takes the band, scope and study days from a ReportRequest and
 * hands them to buildRatioReport. That function checks the days and turns the band index into day
 * bounds through ratioBand. It then reads the matching rows, numbers them, appends each ratio, and
 * rewrites Report1 inside one transaction.
 */
#include "RatioReport.h"

#include "data/Database.h"

#include <QSqlQuery>

#include <cmath>

namespace reports {

QString ratioCaption(int index)
{
    // Index 0 is the general report and 1 to 5 the bands; QStringList::value gives an empty
    // caption for any other index.
    static const QStringList captions = {
        QStringLiteral("تقرير عام عن الغياب"),
        QStringLiteral(" تقرير بمن بلغ غيابه من 5 % إلى 10% "),
        QStringLiteral(" تقرير بمن بلغ غيابه من 10% إلى 15% "),
        QStringLiteral(" تقرير بمن بلغ غيابه من 15% إلى 20% "),
        QStringLiteral(" تقرير بمن بلغ غيابه  من20% إلى 25% "),
        QStringLiteral(" تقرير بمن بلغ غيابه 25% فأكثر"),
    };
    return captions.value(index);
}

double roundHalfEven(double value)
{
    // The default rounding mode of the floating point unit is to nearest, ties to even.
    return std::nearbyint(value);
}

RatioBand ratioBand(int index, int totalDays)
{
    // Bounds are in days, not per cent, and only the upper bound is rounded. For 185 days, band 1
    // is 5..18 (18.5 rounds to 18) and band 2 starts at 18.5, so a whole MMM of 18 falls in band 1
    // only. For 190 days both bounds are 19, so a total of 19 falls in both.
    const double t = totalDays;
    // 360 days lie above any school year.
    switch (index) {
    case 1:
        return {5, roundHalfEven(0.1 * t)};
    case 2:
        return {0.1 * t, roundHalfEven(0.15 * t)};
    case 3:
        return {0.15 * t, roundHalfEven(0.2 * t)};
    case 4:
        return {0.2 * t, roundHalfEven(0.25 * t)};
    case 5:
        return {roundHalfEven(0.25 * t), 360};
    // Any index outside 1 to 5, 0 included, takes every total from 0 to 360.
    default:
        return {0, 360};
    }
}

double absenceRatio(qint64 days, int totalDays)
{
    // When the data layer gives no ratio, the report prints 0.
    return data::absenceRatio(days, totalDays).value_or(0.0);
}

BuiltReport buildRatioReport(data::Database &working, int index, const ReportScope &scope,
                             const StudyDays &days, const BuildProgress &progress)
{
    // Both checks come before anything is read or deleted, so a failure leaves Report1 as it was.
    if (!days.inRange())
        throw ReportError(daysOutOfRangeMessage(days.term1, days.term2));
    if (days.total() == 0)
        throw ReportError(zeroDaysMessage());
    const RatioBand band = ratioBand(index, int(days.total()));

    // The bounds and the scope values are bound parameters in this order. A school scope adds no
    // filter, a grade scope filters alsaf, and any other scope filters both alsaf and alfasel.
    QString where = QStringLiteral("MMM >= ? AND MMM <= ?");
    QVariantList values{band.lower, band.upper};
    if (scope.isGrade()) {
        where += QStringLiteral(" AND alsaf = ?");
        values << scope.grade;
    } else if (!scope.isSchool()) {
        where += QStringLiteral(" AND alsaf = ? AND alfasel = ?");
        values << scope.grade << scope.section;
    }

    static const QStringList copied = {
        QStringLiteral("Full_Name"), QStringLiteral("alsaf"), QStringLiteral("alfasel"),
        QStringLiteral("f1a"),       QStringLiteral("f1b"),   QStringLiteral("f2a"),
        QStringLiteral("f2b"),       QStringLiteral("ma"),    QStringLiteral("Mb"),
        QStringLiteral("MMM"),       QStringLiteral("MF1"),   QStringLiteral("MF2")};
    const QString select = QStringLiteral("SELECT %1 FROM Full_Tabel WHERE %2 ORDER BY rowid")
                               .arg(copied.join(QStringLiteral(", ")), where);

    QList<QVariantList> rows;
    // Each row starts with its serial number TTT, counted from 1 in rowid order, followed by the
    // copied columns in SELECT order.
    working.forEach(select, values, [&rows](const QSqlQuery &q) {
        QVariantList row;
        row << QVariant(int(rows.size() + 1));
        for (int i = 0; i < copied.size(); ++i)
            row << q.value(i);
        rows << row;
    });
    // MMM is entry 9 of copied, so it sits at column 10 once TTT is in front; Nsbah goes last,
    // matching fields.
    const int mmmColumn = 1 + int(copied.indexOf(QStringLiteral("MMM")));
    for (QVariantList &row : rows)
        row << absenceRatio(row.at(mmmColumn).toLongLong(), int(days.total()));

    const QStringList fields =
        QStringList{QStringLiteral("TTT")} + copied + QStringList{QStringLiteral("Nsbah")};
    const qsizetype total = rows.size();
    constexpr qsizetype kStep = 100;
    // Rows are inserted 100 at a time, with progress after each batch: 250 rows report 100, 200
    // and 250 of 250. The delete runs even with no rows, so an empty result still clears Report1.
    working.transaction([&] {
        working.exec(QStringLiteral("DELETE FROM Report1"));
        for (qsizetype done = 0; done < total; done += kStep) {
            working.insertMany(QStringLiteral("Report1"), fields, rows.mid(done, kStep));
            if (progress)
                progress(qMin(done + kStep, total), total);
        }
    });
    // With no rows the loop never reports, so progress is told 0 of 0 once.
    if (progress && total == 0)
        progress(0, 0);
    return {ratioCaption(index), days, total};
}

BuiltReport buildRatio(const ReportSource &source, const ReportRequest &request)
{
    // Without study days nothing is read or changed.
    if (!request.days)
        throw ReportError(data::noStudyDaysMessage());
    return buildRatioReport(source.working, request.band, request.scope, *request.days,
                            source.progress);
}

} // namespace reports

#pragma once

#include "ReportEngine.h"
#include "ReportRequest.h"
#include "ReportScope.h"
#include "ReportsData.h"

#include <QString>

#include <functional>

namespace data {
class Database;
}

namespace reports {

// The six ratio report buttons, 0 the general report, 1-5 the bands.
constexpr int kRatioReports = 6;

inline QString zeroDaysMessage()
{
    return QStringLiteral("غير مسموح أن يكون عدد الأيام صفر");
}

// The caption of button `index`, blanks included; it is also the title.
QString ratioCaption(int index);

// Nearest whole number, halves to the even one (18.5 -> 18, 47.5 -> 48).
double roundHalfEven(double value);

// Both bounds are included: a total equal to a shared bound is in both reports.
struct RatioBand
{
    double lower = 0;
    double upper = 0;
};
RatioBand ratioBand(int index, int totalDays);

// days / totalDays in per cent, rounded to 3 places with halves to the even
// digit, computed exactly on whole numbers. totalDays must not be zero.
double absenceRatio(qint64 days, int totalDays);

// Empties Report1 and fills it for button `index` in the given scope: the
// students of Full_Tabel whose year total MMM lies in the band, numbered
// from 1, with their ratio. All in one transaction. Returns the caption as
// the title, the study days and the rows written. With zero study days in
// all it throws ReportError(zeroDaysMessage()) before anything is changed.
BuiltReport buildRatioReport(data::Database &working, int index, const ReportScope &scope,
                             const StudyDays &days, const BuildProgress &progress = {});

// The ratio report as the list of reports runs it: the request's band,
// scope and study days (required).
BuiltReport buildRatio(const ReportSource &source, const ReportRequest &request);

} // namespace reports

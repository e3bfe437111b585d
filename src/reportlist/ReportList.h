#pragma once

#include "reports/ReportCatalogue.h"
#include "reports/ReportRequest.h"

#include <QFlags>
#include <QList>

namespace reports {

// What a report is asked for besides its scope: the fields of the request
// its builder reads.
enum class Choice {
    Band = 0x1,      // the ratio report's band
    SheetKind = 0x2, // absence or lateness
    Month = 0x4,
    Term = 0x8,
    Months = 0x10,    // the annual record's four months
    StudyDays = 0x20, // given, or else the saved ones
    Rules = 0x40,     // the warning rules
    Student = 0x80,   // the student's number
};
Q_DECLARE_FLAGS(Choices, Choice)

// One entry of the list of reports (ReportCatalogue.h) with what fills its
// tables. The command line makes each report's command from it.
struct ReportJob
{
    ReportId id;
    Choices choices;
    ReportBuilder build;      // empty: made by a job of its own (the letters, the district)
    bool readsSchool = false; // reads the school's file or the program's database too

    const ReportKind &kind() const { return reportKind(id); }
};

// Every report, in the order of the list of reports.
const QList<ReportJob> &reportJobs();
const ReportJob &reportJob(ReportId id);

// Fills the requested report's tables with its builder from the list and
// writes its title for the template (runBuilder). Throws ReportError for a
// report the list has no builder for, or what the builder throws.
BuiltReport fillReport(const ReportSource &source, const ReportRequest &request);

} // namespace reports

Q_DECLARE_OPERATORS_FOR_FLAGS(reports::Choices)

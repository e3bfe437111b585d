#pragma once

#include <QFlags>
#include <QList>
#include <QString>
#include <QStringList>

namespace reports {

// Every report the program prints, each described once. The reports window,
// the sheet flows, the follow-up windows and the command line take the
// template and the command word from here. A new report is one entry here,
// its builder (ReportRequest.h: it fills the report's tables in the working
// database from a ReportRequest and returns the title), registered with the
// choices it reads in src/reportlist, and its template.
enum class ReportId {
    Ratio,
    MonthlySheet,
    AnnualRecord,
    Warnings,
    StudentCard,
    NoticeLetters,
    NoticeRegister,
    District
};

// What a report can be made for.
enum class ScopeKind {
    Section = 0x1,
    Grade = 0x2,
    School = 0x4,
    Student = 0x8,
};
Q_DECLARE_FLAGS(ScopeKinds, ScopeKind)

// How it can be had.
enum class OutputKind {
    Preview = 0x1,
    Print = 0x2,
    Pdf = 0x4,
    Xlsx = 0x8,
    Csv = 0x10,
};
Q_DECLARE_FLAGS(OutputKinds, OutputKind)

struct ReportKind
{
    ReportId id;
    QString title;        // as the clerk knows it
    QString templateName; // in templates/, "repot1.rpt"
    // Its command's words after "tavrin": {"report", "ratio"}. The reports
    // filled by a builder of the list have "report" and a word, their
    // command made from the entry; the letters ("notices") and the district
    // report ("district report") have commands of their own that take their
    // file options from the entry.
    QStringList command;
    ScopeKinds scopes;
    OutputKinds outputs;
    // How the clerk reaches it in the windows: the object names pressed
    // from the main menu on (its button, or its button and the entry of that
    // button's menu), then the controls of the window opened, the last one
    // handing the report to the report sink. What the clerk types or picks
    // on the way (a month, a student) is not part of it.
    QStringList windowPath;
};

const QList<ReportKind> &reportKinds();
const ReportKind &reportKind(ReportId id);

// Shorthand for the template of a report.
QString templateOf(ReportId id);

} // namespace reports

Q_DECLARE_OPERATORS_FOR_FLAGS(reports::ScopeKinds)
Q_DECLARE_OPERATORS_FOR_FLAGS(reports::OutputKinds)

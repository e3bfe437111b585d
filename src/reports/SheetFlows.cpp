/*
 * Runs the monthly sheet and annual record buttons of the reports window. Each flow first insists
 * on a single-section scope, then asks the month, or the term and four months, through input
 * boxes, and finally fills the report tables in the working database and hands the filled report
 * to the sink as a preview. A bad answer ends the flow with a message and an empty or cancelled
 * one ends it silently. Database and delivery failures are caught by ui::attempt and shown, so
 * nothing is thrown out of a button handler.
 */
#include "SheetFlows.h"

#include "AnnualRecord.h"
#include "MonthlySheet.h"
#include "ReportCatalogue.h"
#include "ReportSink.h"
#include "data/AppError.h"
#include "data/ArabicText.h"
#include "data/Database.h"
#include "data/WorkingSchema.h"
#include "reportlist/ReportList.h"
#include "ui/Dialogs.h"

#include <array>

namespace reports {

namespace {

using ui::Dialogs;

// A function-local static builds the title once and shares it among every input box.
const QString &monthBoxTitle()
{
    static const QString title = QStringLiteral("تحديدالشهر");
    return title;
}

const QString &badMonthText()
{
    static const QString text = QStringLiteral("رقم الشهر المدخل غير صحيح");
    return text;
}

// The sheets cover one section: neither the whole grade nor the whole school.
bool requireSection(const ReportScope &scope, Dialogs &dialogs, QWidget *parent)
{
    if (!scope.wholeGrade && !scope.wholeSchool)
        return true;
    dialogs.error(parent, QStringLiteral("هذا التقرير خاص بفصل محدد . يجب تحديد فصل معين أولاً"));
    return false;
}

// One input box; an empty answer counts as Cancel. The digits of the Arabic
// keyboard layout count as the digits they are ("١٢" is 12).
std::optional<QString> ask(Dialogs &dialogs, QWidget *parent, const QString &prompt)
{
    // Cancel and an empty answer both give nullopt, so callers cannot tell them apart; a typed
    // answer is passed through data::latinDigits before any parsing.
    std::optional<QString> answer = dialogs.input(parent, prompt, monthBoxTitle(), QString());
    if (!answer || answer->isEmpty())
        return std::nullopt;
    return data::latinDigits(*answer);
}

// Asks the term and the four months in turn; stops at the first empty or
// invalid answer (the latter with its message).
std::optional<AnnualChoice> askAnnualChoice(Dialogs &dialogs, QWidget *parent)
{
    AnnualChoice choice;
    const auto term = ask(dialogs, parent, QStringLiteral("ادخل رقم الفصل الدراسي "));
    if (!term)
        return std::nullopt;
    // The term is parsed only after the digit conversion, so an Arabic "٢" is read as 2.
    const auto termNumber = parseTermAnswer(*term);
    if (!termNumber) {
        dialogs.error(parent, QStringLiteral("رقم الفصل الدراسي المدخل غير صحيح"));
        return std::nullopt;
    }
    choice.term = *termNumber;

    // The prompts are asked in this order and fill choice.months at the same index, first month at
    // 0.
    static const std::array<QString, 4> prompts = {
        QStringLiteral("ادخل رقم الشهر الأول"), QStringLiteral("ادخل رقم الشهر الثاني"),
        QStringLiteral("ادخل رقم الشهر الثالث"), QStringLiteral("ادخل رقم الشهر الرابع")};
    for (std::size_t k = 0; k < prompts.size(); ++k) {
        const auto answer = ask(dialogs, parent, prompts[k]);
        if (!answer)
            return std::nullopt;
        const auto month = parseMonthAnswer(*answer);
        if (!month) {
            dialogs.error(parent, badMonthText());
            return std::nullopt;
        }
        choice.months[k] = *month;
    }
    return choice;
}

// Builds the tables and hands the report to the preview; a database or
// report failure is shown, never thrown out of the button's handler.
template <typename Build>
void buildAndShow(const data::Locations &locations, Dialogs &dialogs, QWidget *parent,
                  ReportSink &sink, ReportId report, Build build)
{
    // When building fails, the error has already been shown and nothing is delivered, so a
    // half-filled table never reaches the preview.
    if (!ui::attempt(dialogs, parent, [&] {
            // `working` lives only inside this first lambda, so it is gone before the report is
            // delivered from the same database file.
            data::Database working = data::openWorking(locations.workingDbPath());
            build(working);
        }))
        return;
    // The outcome of delivery is not checked further: a failure is shown by attempt and the flow
    // simply ends.
    ui::attempt(dialogs, parent, [&] {
        sink.deliver(FilledReport::inWorking(locations, report), OutputKind::Preview, parent);
    });
}

} // namespace

void monthlySheetFlow(SheetKind kind, const ReportScope &scope, const data::Locations &locations,
                      ui::Dialogs &dialogs, QWidget *parent, ReportSink &sink)
{
    // The scope is checked before anything is asked, so a whole-grade or whole-school scope costs
    // the clerk no input boxes.
    if (!requireSection(scope, dialogs, parent))
        return;
    const auto answer = ask(dialogs, parent, QStringLiteral("ادخل رقم الشهر المطلوب"));
    if (!answer)
        return;
    const auto month = parseSheetMonth(*answer);
    if (!month) {
        dialogs.error(parent, badMonthText());
        return;
    }
    buildAndShow(locations, dialogs, parent, sink, ReportId::MonthlySheet,
                 [&](data::Database &working) {
                     // `scope` and `month` are captured by reference; this is sound because
                     // buildAndShow calls the lambda before the flow returns.
                     ReportRequest request{ReportId::MonthlySheet, scope};
                     request.kind = kind;
                     request.month = *month;
                     fillReport({working}, request);
                 });
}

void annualRecordFlow(const ReportScope &scope, const data::Locations &locations,
                      ui::Dialogs &dialogs, QWidget *parent, ReportSink &sink)
{
    if (!requireSection(scope, dialogs, parent))
        return;
    const auto choice = askAnnualChoice(dialogs, parent);
    if (!choice)
        return;
    buildAndShow(locations, dialogs, parent, sink, ReportId::AnnualRecord,
                 [&](data::Database &working) {
                     ReportRequest request{ReportId::AnnualRecord, scope};
                     request.term = choice->term;
                     request.months = choice->months;
                     fillReport({working}, request);
                 });
}

} // namespace reports

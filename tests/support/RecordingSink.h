#pragma once

#include "reports/ReportCatalogue.h"
#include "reports/ReportDocument.h"
#include "reports/ReportError.h"
#include "reports/ReportSink.h"

#include "data/SchoolSession.h"

#include <QDialog>
#include <QFileInfo>
#include <QList>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace testsupport {

// A report sink that shows nothing: it records each report handed to it,
// and lets a test answer for the letters' preview (print them, save them).
class RecordingSink : public reports::ReportSink
{
public:
    struct Delivery
    {
        reports::ReportId id;
        reports::OutputKinds output;
        QString databasePath;
        QString templatePath;
    };

    void deliver(const reports::FilledReport &report, reports::OutputKinds output,
                 QWidget *) override
    {
        if (m_failure)
            throw reports::ReportError(*m_failure);
        m_deliveries << Delivery{report.id, output, report.databasePath, report.templatePath};
        if (m_onDeliver)
            m_onDeliver(m_deliveries.last());
    }

    void showLetters(std::unique_ptr<reports::ReportDocument> letters,
                     const reports::LetterHooks &hooks, QWidget *) override
    {
        m_deliveries << Delivery{
            reports::ReportId::NoticeLetters, reports::OutputKind::Preview, {}, {}};
        if (m_onLetters)
            m_onLetters(*letters, hooks);
    }

    // Called with each report handed over, while the window that handed it
    // waits (as it waits for the preview to close).
    void onDeliver(std::function<void(const Delivery &)> delivered)
    {
        m_onDeliver = std::move(delivered);
    }
    // What the letters' preview does while it is open: the test's stand-in
    // for the clerk printing or saving from it.
    using LettersShown =
        std::function<void(const reports::ReportDocument &, const reports::LetterHooks &)>;
    void onLetters(LettersShown shown) { m_onLetters = std::move(shown); }
    // The next reports handed over fail with this text, as a report that
    // cannot be laid out does.
    void failWith(const QString &text) { m_failure = text; }

    const QList<Delivery> &deliveries() const { return m_deliveries; }
    // The file names of the templates handed over, in order ("card.rpt").
    QStringList templates() const
    {
        QStringList names;
        for (const Delivery &d : m_deliveries)
            names << (d.templatePath.isEmpty() ? reports::templateOf(d.id)
                                               : QFileInfo(d.templatePath).fileName());
        return names;
    }
    void clear() { m_deliveries.clear(); }

private:
    QList<Delivery> m_deliveries;
    std::function<void(const Delivery &)> m_onDeliver;
    LettersShown m_onLetters;
    std::optional<QString> m_failure;
};

// A window factory that takes a report sink, as a plain window factory
// whose reports go to a sink that only records: for the tests that look at
// the window itself.
template <auto factory>
QDialog *withRecordingSink(const data::SchoolSession &session, ui::Dialogs &dialogs,
                           QWidget *parent)
{
    static RecordingSink sink;
    return factory(session, dialogs, sink, parent);
}

} // namespace testsupport

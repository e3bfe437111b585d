/*
 * Builds the dialog that reads the district report and hands it to the report sink. Both action
 * buttons first run fill(). It opens a PgConnection from the connection text and reads the year's
 * figures with districtFigures. Once the connection is closed, it writes those figures into the
 * report's own SQLite file in the work folder, saves the connection text in the settings and shows
 * a one-line summary. Only after fill() succeeds does report() point the sink at that file and the
 * district template, for a preview or for a spreadsheet and CSV export. A failure is shown in a
 * dialog, and the window stays open for another try.
 */
#include "DistrictReportWindow.h"

#include "DistrictReport.h"
#include "PgConnection.h"

#include "data/AppError.h"
#include "data/Settings.h"
#include "reports/ReportSink.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace district {

DistrictReportWindow::DistrictReportWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                           reports::ReportSink &sink, QWidget *parent)
    : FixedWindow(QStringLiteral("DistrictReport"), QStringLiteral("تقرير غياب مدارس المنطقة"),
                  Background::Grey, Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs), m_sink(sink)
{
    // The field starts from the last connection text saved by fill(), which saves it only after a
    // report was read and written.
    m_connection =
        new QLineEdit(data::settings::value(data::settings::districtReport).toString(), this);
    m_connection->setObjectName(QStringLiteral("txtConnection"));
    // Service names and connection strings are Latin text, so this field runs left to right
    // whatever the window's own direction.
    m_connection->setLayoutDirection(Qt::LeftToRight);
    m_connection->setPlaceholderText(QStringLiteral("district"));
    // Left empty, districtFigures picks the latest published year; the text is trimmed before use.
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("txtYear"));
    m_year->setPlaceholderText(QStringLiteral("آخر عام منشور"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);

    m_show = new QPushButton(QStringLiteral("عرض التقرير"), this);
    m_show->setObjectName(QStringLiteral("cmdShow"));
    // Enter triggers the preview.
    m_show->setDefault(true);
    m_export = new QPushButton(QStringLiteral("تصدير"), this);
    m_export->setObjectName(QStringLiteral("cmdExport"));
    m_close = new QPushButton(QStringLiteral("خروج"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_show, QDialogButtonBox::ActionRole);
    buttons->addButton(m_export, QDialogButtonBox::ActionRole);
    buttons->addButton(m_close, QDialogButtonBox::RejectRole);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("اسم الخدمة أو نص الاتصال:"), m_connection);
    form->addRow(QStringLiteral("العام الدراسي:"), m_year);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addWidget(m_summary);
    layout->addWidget(buttons);
    setMinimumWidth(440);

    connect(m_show, &QPushButton::clicked, this, &DistrictReportWindow::showReport);
    connect(m_export, &QPushButton::clicked, this, &DistrictReportWindow::exportTable);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

bool DistrictReportWindow::fill()
{
    // sslmode stays empty, so the service's, the string's or libpq's default applies;
    // PgConnection's constructor checks the text and throws on an empty or unusable one.
    const Target target{m_connection->text().trimmed(), {}};
    ui::WaitCursor wait;
    try {
        DistrictFigures figures;
        {
            // The inner scope ends the server connection as soon as the figures are read, before
            // the local file is written.
            PgConnection db(target);
            figures = districtFigures(db, m_year->text().trimmed());
        }
        // shown() goes into the report header; check() has already refused any text that carries a
        // password.
        writeReportTables(reportDbPath(m_session.locations().workDir), figures, target.shown());
        // Saved only after a successful read and write, so a mistyped connection never replaces
        // the remembered one.
        data::settings::setValue(data::settings::districtReport, target.text);
        // For example, a year with 4 schools and 1 250 students shows that year, 4 and 1 250.
        m_summary->setText(QStringLiteral("العام الدراسي %1: %2 مدرسة، %3 طالباً.")
                               .arg(figures.year)
                               .arg(figures.schools.size())
                               .arg(figures.totals.students));
        return true;
    } catch (const data::AppError &e) {
        // The normal cursor comes back before the failure dialog opens.
        wait.restore();
        ui::showFailure(m_dialogs, this, e);
        return false;
    }
}

// Preview and export both take this file, just rewritten by fill(), and the template found through
// the district report's id.
reports::FilledReport DistrictReportWindow::report() const
{
    // Its tables are in a file of its own in the work folder, not in the
    // working database.
    return {reports::ReportId::District, reportDbPath(m_session.locations().workDir),
            m_session.locations().templatePath(reports::templateOf(reports::ReportId::District))};
}

void DistrictReportWindow::showReport()
{
    // A failed fill has already told the user, and nothing from an earlier run is delivered.
    if (!fill())
        return;
    ui::attempt(m_dialogs, this,
                [&] { m_sink.deliver(report(), reports::OutputKind::Preview, this); });
}

void DistrictReportWindow::exportTable()
{
    if (!fill())
        return;
    ui::attempt(m_dialogs, this, [&] {
        // One export writes both formats.
        m_sink.deliver(report(), reports::OutputKind::Xlsx | reports::OutputKind::Csv, this);
    });
}

} // namespace district

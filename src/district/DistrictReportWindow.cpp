#include "DistrictReportWindow.h"

#include "DistrictReport.h"
#include "PgConnection.h"

#include "data/AppError.h"
#include "data/Settings.h"
#include "reports/PreviewWindow.h"
#include "reports/ReportCatalogue.h"
#include "reports/ReportDocument.h"
#include "reports/ReportEngine.h"
#include "reports/ReportExport.h"
#include "reports/ReportLayoutModel.h"
#include "reports/SpreadsheetDialog.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace district {

namespace {} // namespace

DistrictReportWindow::DistrictReportWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                                           QWidget *parent)
    : FixedWindow(QStringLiteral("DistrictReport"), QStringLiteral("تقرير غياب مدارس المنطقة"),
                  Background::Grey, Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs)
{
    m_connection =
        new QLineEdit(data::settings::value(data::settings::districtReport).toString(), this);
    m_connection->setObjectName(QStringLiteral("txtConnection"));
    m_connection->setLayoutDirection(Qt::LeftToRight);
    m_connection->setPlaceholderText(QStringLiteral("district"));
    m_year = new QLineEdit(this);
    m_year->setObjectName(QStringLiteral("txtYear"));
    m_year->setPlaceholderText(QStringLiteral("آخر عام منشور"));
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("lblSummary"));
    m_summary->setWordWrap(true);

    m_show = new QPushButton(QStringLiteral("عرض التقرير"), this);
    m_show->setObjectName(QStringLiteral("cmdShow"));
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
    const Target target{m_connection->text().trimmed(), {}};
    ui::WaitCursor wait;
    try {
        DistrictFigures figures;
        {
            PgConnection db(target);
            figures = districtFigures(db, m_year->text().trimmed());
        }
        writeReportTables(reportDbPath(m_session.locations().workDir), figures, target.shown());
        data::settings::setValue(data::settings::districtReport, target.text);
        m_summary->setText(QStringLiteral("العام الدراسي %1: %2 مدرسة، %3 طالباً.")
                               .arg(figures.year)
                               .arg(figures.schools.size())
                               .arg(figures.totals.students));
        return true;
    } catch (const data::AppError &e) {
        wait.restore();
        ui::showFailure(m_dialogs, this, e);
        return false;
    }
}

void DistrictReportWindow::showReport()
{
    if (!fill())
        return;
    const QString templatePath =
        m_session.locations().templatePath(reports::templateOf(reports::ReportId::District));
    std::unique_ptr<reports::ReportDocument> doc;
    try {
        ui::WaitCursor wait;
        doc = reports::ReportEngine(reportDbPath(m_session.locations().workDir))
                  .renderReport(templatePath);
    } catch (const data::AppError &e) {
        ui::showFailure(m_dialogs, this, e);
        return;
    }
    reports::PreviewWindow preview(std::move(doc), &m_dialogs, this);
    preview.exec();
}

void DistrictReportWindow::exportTable()
{
    if (!fill())
        return;
    const QString path =
        reports::askSpreadsheetPath(m_dialogs, this, QStringLiteral("تصدير تقرير المنطقة"));
    if (path.isEmpty())
        return;
    if (!ui::attempt(m_dialogs, this, [&] {
            reports::writeSpreadsheet(
                reports::ReportEngine(reportDbPath(m_session.locations().workDir))
                    .content(m_session.locations().templatePath(
                        reports::templateOf(reports::ReportId::District))),
                path);
        }))
        return;
    m_dialogs.message(this, QStringLiteral("تم حفظ التقرير في الملف %1").arg(path),
                      QStringLiteral("تمام"), ui::Dialogs::Icon::Information);
}

} // namespace district

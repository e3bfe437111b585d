/*
 * Edits a school's district connection, sslmode and names choice, and runs a publish from them.
 * The constructor builds the form and fills it from the saved settings. publishNow checks and
 * saves the settings, then runs publishSchool on the GUI thread. The stage label and progress bar
 * are updated through the progress callback. It finishes with the outcome message or the failure.
 */
#include "PublishWindow.h"

#include "PublishJob.h"

#include "data/AppError.h"
#include "ui/Dialogs.h"
#include "ui/WaitCursor.h"

#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace district {

namespace {

// The first entry, prefer, is what the combo shows by default, and publishNow stores it as an
// empty sslmode.
const QStringList sslModes = {QStringLiteral("prefer"), QStringLiteral("require"),
                              QStringLiteral("verify-full"), QStringLiteral("disable")};

} // namespace

PublishWindow::PublishWindow(const data::SchoolSession &session, ui::Dialogs &dialogs,
                             QWidget *parent)
    : FixedWindow(QStringLiteral("DistrictPublish"),
                  QStringLiteral("نشر الغياب في قاعدة بيانات المنطقة"), Background::Grey,
                  Escape::Closes, parent),
      m_session(session), m_dialogs(dialogs)
{
    auto *intro = new QLabel(
        QStringLiteral("يُرسل غياب المدرسة وتأخرها لعامها الدراسي إلى قاعدة بيانات المنطقة، مكان "
                       "ما أُرسل لهذا العام من قبل. كلمة المرور في ملف ~/.pgpass، لا هنا."),
        this);
    intro->setWordWrap(true);

    m_connection = new QLineEdit(this);
    m_connection->setObjectName(QStringLiteral("txtConnection"));
    // Service names and connection strings are Latin text, so the field reads left to right even
    // in a right-to-left window.
    m_connection->setLayoutDirection(Qt::LeftToRight);
    m_connection->setPlaceholderText(QStringLiteral("district"));
    m_sslmode = new QComboBox(this);
    m_sslmode->setObjectName(QStringLiteral("cboSslMode"));
    m_sslmode->addItems(sslModes);
    m_names = new QCheckBox(QStringLiteral("إرسال أسماء الطلاب"), this);
    m_names->setObjectName(QStringLiteral("chkNames"));

    m_stage = new QLabel(this);
    m_stage->setObjectName(QStringLiteral("lblStage"));
    m_progress = new QProgressBar(this);
    m_progress->setObjectName(QStringLiteral("progress"));
    m_progress->setRange(0, 100);
    m_progress->setValue(0);

    m_publish = new QPushButton(QStringLiteral("نشر"), this);
    m_publish->setObjectName(QStringLiteral("cmdPublish"));
    m_publish->setDefault(true);
    m_close = new QPushButton(QStringLiteral("خروج"), this);
    m_close->setObjectName(QStringLiteral("cmdClose"));
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(m_publish, QDialogButtonBox::AcceptRole);
    buttons->addButton(m_close, QDialogButtonBox::RejectRole);

    auto *form = new QFormLayout;
    form->addRow(QStringLiteral("اسم الخدمة أو نص الاتصال:"), m_connection);
    form->addRow(QStringLiteral("تشفير الاتصال (sslmode):"), m_sslmode);
    form->addRow(QString(), m_names);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(intro);
    layout->addLayout(form);
    layout->addWidget(m_stage);
    layout->addWidget(m_progress);
    layout->addWidget(buttons);
    setMinimumWidth(480);

    // Failing to read the saved settings does not stop the window. The error appears in the stage
    // label and the fields keep their defaults.
    try {
        const PublishSettings saved =
            PublishSettings::read(m_session.locations().workDir, m_session.locations().schoolCode);
        m_connection->setText(saved.connection);
        // An empty saved sslmode leaves the combo at prefer.
        if (!saved.sslmode.isEmpty()) {
            // A saved mode not in the list is added, so that it can be selected and is saved back
            // unchanged.
            if (m_sslmode->findText(saved.sslmode) < 0)
                m_sslmode->addItem(saved.sslmode);
            m_sslmode->setCurrentText(saved.sslmode);
        }
        m_names->setChecked(saved.sendNames);
    } catch (const data::AppError &e) {
        m_stage->setText(e.userText());
    }

    connect(m_publish, &QPushButton::clicked, this, &PublishWindow::publishNow);
    connect(m_close, &QPushButton::clicked, this, &QDialog::reject);
}

void PublishWindow::publishNow()
{
    PublishSettings settings;
    settings.connection = m_connection->text().trimmed();
    // prefer is libpq's own default: kept as "not set", so a service file's
    // sslmode is not overridden by the window's first choice.
    settings.sslmode =
        m_sslmode->currentText() == QStringLiteral("prefer") ? QString() : m_sslmode->currentText();
    settings.sendNames = m_names->isChecked();
    // The target is checked and the settings saved before publishing. The save must come first,
    // because publishSchool reads the names choice from the store. If this step fails, nothing is
    // published.
    if (!ui::attempt(m_dialogs, this, [&] {
            settings.target().check();
            settings.save(m_session.locations().workDir, m_session.locations().schoolCode);
        }))
        return;

    // Both buttons stay disabled while the publish runs, because it runs on this thread and
    // processes events through the progress callback.
    m_publish->setEnabled(false);
    m_close->setEnabled(false);
    ui::WaitCursor wait;
    try {
        const PublishOutcome outcome = publishSchool(
            m_session, settings.target(), std::nullopt, [this](const QString &stage, int percent) {
                m_stage->setText(stage);
                m_progress->setValue(percent);
                // Painted while it runs; clicks wait until it is done.
                QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
            });
        // The wait cursor is restored and the buttons are enabled again before the message box
        // opens, so the box is not shown under a busy cursor.
        wait.restore();
        m_publish->setEnabled(true);
        m_close->setEnabled(true);
        m_dialogs.message(this, outcomeText(outcome, m_session.locations().schoolCode),
                          QStringLiteral("تم النشر"), ui::Dialogs::Icon::Information);
    } catch (const data::AppError &e) {
        wait.restore();
        m_publish->setEnabled(true);
        m_close->setEnabled(true);
        // After a failure the progress bar goes back to zero, so it does not keep showing a
        // partial percentage.
        m_progress->setValue(0);
        m_stage->setText(QStringLiteral("لم يُنشر شيء."));
        ui::showFailure(m_dialogs, this, e);
    }
}

} // namespace district

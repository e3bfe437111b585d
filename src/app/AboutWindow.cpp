#include "AboutWindow.h"

#include "data/ArabicText.h"
#include "data/Log.h"
#include "ui/Style.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace app {

namespace {

QLabel *addLine(QVBoxLayout *layout, const QString &name, const QString &text, const QFont &font)
{
    auto *label = new QLabel(text);
    label->setObjectName(name);
    label->setFont(font);
    label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    label->setWordWrap(true);
    layout->addWidget(label);
    return label;
}

} // namespace

QString AboutWindow::version()
{
    return QStringLiteral(TAVRIN_VERSION);
}

QString AboutWindow::licence()
{
    return QStringLiteral(TAVRIN_LICENCE);
}

AboutWindow::AboutWindow(const data::Locations &locations, QWidget *parent) : QDialog(parent)
{
    setObjectName(QStringLiteral("AboutWindow"));
    setWindowTitle(QStringLiteral("حول البرنامج"));
    setLayoutDirection(Qt::RightToLeft);

    const QFont plain = ui::font(QStringLiteral("Tahoma"), 10);
    auto *layout = new QVBoxLayout(this);
    addLine(layout, QStringLiteral("LabelName"), QStringLiteral("Tavrin — الغياب والتأخر"),
            ui::font(QStringLiteral("Tahoma"), 14, true));
    addLine(layout, QStringLiteral("LabelVersion"), QStringLiteral("الإصدار %1").arg(version()),
            plain);
    const QString logFile = data::Log::filePath();
    addLine(layout, QStringLiteral("LabelDataFolder"),
            QStringLiteral("مجلد البيانات (السجل): %1")
                .arg(data::pathText(logFile.isEmpty() ? data::Log::defaultFolder() : logFile)),
            plain);
    addLine(layout, QStringLiteral("LabelWorkFolder"),
            QStringLiteral("مجلد العمل: %1").arg(data::pathText(locations.workDir)), plain);
    addLine(layout, QStringLiteral("LabelSchoolFolder"),
            QStringLiteral("مجلد المدارس: %1").arg(data::pathText(locations.schoolRoot)), plain);
    addLine(layout, QStringLiteral("LabelSchoolFolderSearch"),
            QStringLiteral("يُبحث عن مجلد المدارس في الخيار %1 إن ذُكر، وإلا في المجلد "
                           "المختار آخر مرة، وإلا في %2")
                .arg(data::leftToRight(QStringLiteral("--school-root")),
                     data::pathText(data::defaultSchoolRoot())),
            plain);
    addLine(layout, QStringLiteral("LabelLicence"), QStringLiteral("الرخصة: %1").arg(licence()),
            plain);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("إغلاق"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The wrapped lines need their height for the window's width: at the
    // width given, the window is as high as they are, the button whole below.
    setMinimumWidth(460);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QLabel *label : findChildren<QLabel *>())
        label->setFixedWidth(qMax(label->minimumSizeHint().width(), 520));
}

} // namespace app

#include "AboutWindow.h"

#include "data/ArabicText.h"
#include "data/Log.h"
#include "ui/Dialogs.h"
#include "ui/Style.h"

#include <QDialogButtonBox>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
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

// Words followed by a folder's name that is never broken: Qt's line breaking
// may break a path after a slash, leaving "/" at the end of one line and the
// rest on the next. The name goes on the line it starts on when it fits there
// whole, else on a line of its own (the lines are at least as wide as the
// longest name, see lineWidth).
QString withPath(const QString &words, const QString &path, const QFont &font, int width)
{
    const QString name = data::pathText(path);
    const QString oneLine = words + QLatin1Char(' ') + name;
    QTextLayout layout(oneLine, font);
    QTextOption option;
    option.setTextDirection(Qt::RightToLeft);
    option.setWrapMode(QTextOption::WordWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    // A little room to spare: the label lays its text out on its own.
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine())
        line.setLineWidth(width - 8);
    layout.endLayout();
    const int first = int(words.size()) + 1;
    if (layout.lineForTextPosition(first).lineNumber() ==
        layout.lineForTextPosition(int(oneLine.size()) - 1).lineNumber())
        return oneLine;
    // A line break inside the paragraph: the name's line stays right to left.
    return words + QChar(QChar::LineSeparator) + name;
}

// Wide enough for the sentences to wrap in few lines, and for the longest
// folder name on a line of its own.
int lineWidth(const QStringList &paths, const QFont &font)
{
    const QFontMetrics metrics(font);
    int width = 520;
    for (const QString &path : paths)
        width = qMax(width, metrics.horizontalAdvance(data::pathText(path)) + 16);
    return width;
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
    const QString dataFolder = logFile.isEmpty() ? data::Log::defaultFolder() : logFile;
    const int width = lineWidth(
        {dataFolder, locations.workDir, locations.schoolRoot, data::defaultSchoolRoot()}, plain);
    addLine(layout, QStringLiteral("LabelDataFolder"),
            withPath(QStringLiteral("مجلد البيانات (السجل):"), dataFolder, plain, width), plain);
    addLine(layout, QStringLiteral("LabelWorkFolder"),
            withPath(QStringLiteral("مجلد العمل:"), locations.workDir, plain, width), plain);
    addLine(layout, QStringLiteral("LabelSchoolFolder"),
            withPath(QStringLiteral("مجلد المدارس:"), locations.schoolRoot, plain, width), plain);
    // The option name in an isolate keeps its order: without it the two
    // dashes would stand after "school-root", on the Arabic side.
    addLine(layout, QStringLiteral("LabelSchoolFolderSearch"),
            withPath(QStringLiteral("يُبحث عن مجلد المدارس في الخيار %1 إن ذُكر، وإلا في "
                                    "المجلد المختار آخر مرة، وإلا في")
                         .arg(data::leftToRight(QStringLiteral("--school-root"))),
                     data::defaultSchoolRoot(), plain, width),
            plain);
    addLine(layout, QStringLiteral("LabelLicence"), QStringLiteral("الرخصة: %1").arg(licence()),
            plain);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("إغلاق"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    ui::fitDialogButtons(this); // as in the message boxes: the word whole, no icon beside it
    // The wrapped lines need their height for the window's width: at the
    // width given, the window is as high as they are, the button whole below.
    setMinimumWidth(460);
    layout->setSizeConstraint(QLayout::SetFixedSize);
    for (QLabel *label : findChildren<QLabel *>())
        label->setFixedWidth(qMax(label->minimumSizeHint().width(), width));
}

} // namespace app

/*
 * Implements the dialog facade. Dialogs supplies the shared questions, the file and folder pickers
 * and the choice box, while QtDialogs builds the real message, error and input boxes. Each box is
 * set right to left and its buttons go through fitDialogButtons, either directly once built or
 * through a ButtonFitter that waits for the Show event. attempt and showFailure turn a caught
 * data::AppError into an error box plus a log line. The confirm helpers go through the virtual
 * message(), so a scripted subclass answers them too.
 */
#include "Dialogs.h"

#include "data/AppError.h"

#include <QDialogButtonBox>
#include <QEvent>
#include <QFileDialog>
#include <QFileInfo>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

// Icon::None, and any value outside the enum, fall out of the switch and map to NoIcon.
QMessageBox::Icon toQt(Dialogs::Icon icon)
{
    switch (icon) {
    case Dialogs::Icon::Information:
        return QMessageBox::Information;
    case Dialogs::Icon::Warning:
        return QMessageBox::Warning;
    case Dialogs::Icon::Critical:
        return QMessageBox::Critical;
    case Dialogs::Icon::Question:
        return QMessageBox::Question;
    case Dialogs::Icon::None:
        break;
    }
    return QMessageBox::NoIcon;
}

// Fits the buttons when the dialog is shown: some dialogs (the input box)
// build their buttons only then.
class ButtonFitter : public QObject
{
public:
    // Parented to the dialog, the fitter is destroyed along with it.
    explicit ButtonFitter(QWidget *dialog) : QObject(dialog) { dialog->installEventFilter(this); }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show)
            fitDialogButtons(static_cast<QWidget *>(watched));
        // Returning false lets the Show event reach the dialog as usual.
        return false;
    }
};

} // namespace

void setUpFileDialog(QFileDialog &dialog)
{
    // The non-native option is set first, since the named child fields looked up below belong to
    // Qt's own dialog.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLayoutDirection(Qt::RightToLeft);
    // File and folder names keep their own order: "/home/…", never "home/…/".
    for (const char *name : {"fileNameEdit", "lookInCombo"}) {
        // A field that is not found is skipped.
        if (QWidget *field = dialog.findChild<QWidget *>(QLatin1String(name)))
            field->setLayoutDirection(Qt::LeftToRight);
    }
    // Buttons are fitted when the dialog is shown, not now.
    new ButtonFitter(&dialog);
}

void fitDialogButtons(QWidget *dialog)
{
    for (QDialogButtonBox *box : dialog->findChildren<QDialogButtonBox *>()) {
        for (QAbstractButton *button : box->buttons()) {
            // The icon is removed before measuring, so the width accounts for the text alone.
            button->setIcon(QIcon());
            const int text = button->fontMetrics().horizontalAdvance(button->text());
            // Room for the frame and a blank either side, as the style draws it.
            const int least = text + 2 * button->fontMetrics().averageCharWidth() + 16;
            button->setMinimumWidth(qMax(button->sizeHint().width(), least));
        }
    }
}

void Dialogs::error(QWidget *parent, const QString &text, const QString &details)
{
    // The base error logs and then shows the text through message(), so a scripted facade sees it
    // as an ordinary critical OK box without the details.
    logError(text, details);
    message(parent, text, errorTitle(), Icon::Critical, Buttons::Ok);
}

void showFailure(Dialogs &dialogs, QWidget *parent, const data::AppError &error)
{
    dialogs.error(parent, error.userText(), error.technicalText());
}

bool attempt(Dialogs &dialogs, QWidget *parent, const std::function<void()> &work)
{
    try {
        // Only data::AppError is caught; any other exception passes to the caller.
        work();
        return true;
    } catch (const data::AppError &e) {
        showFailure(dialogs, parent, e);
        return false;
    }
}

void Dialogs::logError(const QString &text, const QString &details)
{
    // Qt's message handler takes it to the program's log.
    if (details.isEmpty())
        qWarning().noquote() << text;
    else
        qWarning().noquote() << text << "|" << details;
}

void QtDialogs::error(QWidget *parent, const QString &text, const QString &details)
{
    logError(text, details);
    // QtDialogs overrides error so the box can carry the details part, which message() has no
    // place for.
    errorBox(parent, text, details)->exec();
}

std::unique_ptr<QMessageBox> QtDialogs::errorBox(QWidget *parent, const QString &text,
                                                 const QString &details)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setWindowTitle(errorTitle());
    box->setText(text);
    box->setIcon(QMessageBox::Critical);
    box->setStandardButtons(QMessageBox::Ok);
    // Behind Qt's details button ("إظهار التفاصيل..." in its Arabic translation).
    if (!details.isEmpty())
        box->setDetailedText(details);
    fitDialogButtons(box.get());
    return box;
}

bool Dialogs::confirm(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    // Any answer other than OK, Cancel included, gives false.
    return message(parent, text, title, icon, Buttons::OkCancel) == Answer::Ok;
}

bool Dialogs::confirmDeletion(QWidget *parent, const QString &text, const QString &title)
{
    return message(parent, text, title, Icon::Question, Buttons::OkCancelSafe) == Answer::Ok;
}

QString Dialogs::saveFile(QWidget *parent, const QString &caption, const QString &suggested,
                          const QStringList &filters, QString *chosenFilter)
{
    // Qt's own dialog, not the desktop's: the same right-to-left buttons
    // everywhere, and a test can drive it.
    QFileDialog dialog(parent, caption);
    setUpFileDialog(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilters(filters);
    const QFileInfo offered(suggested);
    // A suggested folder opens as the directory with no file name; otherwise its parent folder
    // opens with the name already selected.
    if (offered.isDir()) {
        dialog.setDirectory(suggested);
    } else {
        dialog.setDirectory(offered.absolutePath());
        dialog.selectFile(offered.fileName());
    }
    // A cancelled dialog, or one accepted with no file, returns an empty string and leaves
    // chosenFilter unchanged.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    if (chosenFilter)
        *chosenFilter = dialog.selectedNameFilter();
    return dialog.selectedFiles().first();
}

QString Dialogs::folder(QWidget *parent, const QString &caption, const QString &start)
{
    QFileDialog dialog(parent, caption, start);
    setUpFileDialog(dialog);
    dialog.setOption(QFileDialog::ShowDirsOnly);
    dialog.setFileMode(QFileDialog::Directory);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return {};
    // Only the first selected path is returned, as in saveFile.
    return dialog.selectedFiles().first();
}

int Dialogs::choose(QWidget *parent, const QString &text, const QString &title, Icon icon,
                    const QStringList &choices, int defaultChoice)
{
    QMessageBox box(parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(toQt(icon));
    QList<QAbstractButton *> buttons;
    for (qsizetype i = 0; i < choices.size(); ++i) {
        // Every choice is an action of its own; the last one closes the box.
        const auto role =
            i + 1 == choices.size() ? QMessageBox::RejectRole : QMessageBox::ActionRole;
        QPushButton *button = box.addButton(choices.at(i), role);
        // A defaultChoice outside the list leaves the default button to the box.
        if (i == defaultChoice)
            box.setDefaultButton(button);
        buttons << button;
    }
    fitDialogButtons(&box);
    box.exec();
    // Closing without a press leaves clickedButton null, which indexOf turns into -1.
    return int(buttons.indexOf(box.clickedButton()));
}

std::unique_ptr<QMessageBox> QtDialogs::messageBox(QWidget *parent, const QString &text,
                                                   const QString &title, Icon icon, Buttons buttons)
{
    auto box = std::make_unique<QMessageBox>(parent);
    box->setLayoutDirection(Qt::RightToLeft);
    box->setWindowTitle(title);
    box->setText(text);
    box->setIcon(toQt(icon));
    switch (buttons) {
    case Buttons::Ok:
        box->setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::OkCancelSafe:
        box->setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box->setDefaultButton(QMessageBox::Cancel);
        break;
    case Buttons::YesNo:
        box->setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box->setDefaultButton(QMessageBox::Yes);
        break;
    }
    fitDialogButtons(box.get());
    return box;
}

Dialogs::Answer QtDialogs::message(QWidget *parent, const QString &text, const QString &title,
                                   Icon icon, Buttons buttons)
{
    const auto box = messageBox(parent, text, title, icon, buttons);
    // exec returns the standard button pressed; OK goes to the default branch along with any other
    // result.
    switch (box->exec()) {
    case QMessageBox::Cancel:
        return Answer::Cancel;
    case QMessageBox::Yes:
        return Answer::Yes;
    case QMessageBox::No:
        return Answer::No;
    default:
        break;
    }
    // Closing an OK/Cancel box by its close button counts as Cancel.
    const bool okCancel = buttons == Buttons::OkCancel || buttons == Buttons::OkCancelSafe;
    // Any other result of an Ok or YesNo box is Ok.
    return okCancel && box->clickedButton() == nullptr ? Answer::Cancel : Answer::Ok;
}

std::optional<QString> QtDialogs::input(QWidget *parent, const QString &prompt,
                                        const QString &title, const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    new ButtonFitter(&dialog);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // An accepted box returns the text as typed, even when empty, which keeps it apart from a
    // cancel.
    return dialog.textValue();
}

} // namespace ui

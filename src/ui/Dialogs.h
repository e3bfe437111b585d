#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

class QMessageBox;
class QFileDialog;
class QWidget;

namespace data {
class AppError;
}

namespace ui {

// Every message box and input box of the program goes through this facade,
// so tests can script the answers and check what was said.
class Dialogs
{
public:
    enum class Icon { None, Information, Warning, Critical, Question };
    // OkCancelSafe: OK and Cancel with Cancel the default, for questions
    // before something is destroyed.
    enum class Buttons { Ok, OkCancel, YesNo, OkCancelSafe };
    enum class Answer { Ok, Cancel, Yes, No };

    static QString defaultTitle() { return QStringLiteral("Tavrin"); }

    virtual ~Dialogs() = default;

    virtual Answer message(QWidget *parent, const QString &text,
                           const QString &title = defaultTitle(), Icon icon = Icon::None,
                           Buttons buttons = Buttons::Ok) = 0;

    // An input box: the typed text, or nothing when cancelled.
    virtual std::optional<QString> input(QWidget *parent, const QString &prompt,
                                         const QString &title = defaultTitle(),
                                         const QString &defaultText = {}) = 0;

    static QString errorTitle() { return QStringLiteral("خطأ"); }

    // The error box: "خطأ", the critical icon, OK. `details` are the
    // technical words behind the sentence (the engine's reason, the
    // statement): the box keeps them in its "التفاصيل" part, out of the
    // sentence, and they go to the log with it.
    virtual void error(QWidget *parent, const QString &text, const QString &details = {});

    // Writes an error and its details to the log.
    static void logError(const QString &text, const QString &details);

    // A question answered with OK or Cancel: true for OK.
    bool confirm(QWidget *parent, const QString &text, const QString &title,
                 Icon icon = Icon::Question);
    // The same before a deletion: Cancel is the default, so Enter keeps the data.
    bool confirmDeletion(QWidget *parent, const QString &text, const QString &title);

    // A file to save: the path chosen, or empty when cancelled. `suggested`
    // is the folder and name offered; `filters` are "Name (*.ext)" entries,
    // and `chosenFilter` (when given) receives the one in use.
    virtual QString saveFile(QWidget *parent, const QString &caption, const QString &suggested,
                             const QStringList &filters, QString *chosenFilter = nullptr);
    // A folder to open: its path, or empty when cancelled.
    virtual QString folder(QWidget *parent, const QString &caption, const QString &start);

    // A box with a button for each of `choices`, right to left in that
    // order, `defaultChoice` the default: the index of the one pressed, or -1
    // when the box is closed without one.
    virtual int choose(QWidget *parent, const QString &text, const QString &title, Icon icon,
                       const QStringList &choices, int defaultChoice = 0);
};

// How a window tells a failure it caught: the error's sentence in the error
// box, its technical words in the box's details part (and the log).
void showFailure(Dialogs &dialogs, QWidget *parent, const data::AppError &error);

// Runs `work`; a data::AppError it throws is told as showFailure() tells it.
// False when it failed.
bool attempt(Dialogs &dialogs, QWidget *parent, const std::function<void()> &work);

// Standard dialog buttons show their whole words: no style icon beside the
// text (laid out right to left it pushes the word out of the button) and
// at least the width of their text. Applied to every box and dialog the
// facade opens.
void fitDialogButtons(QWidget *dialog);

// Qt's own file dialog as the program shows it: right to left, its buttons
// fitted, the file name and folder fields left to right.
void setUpFileDialog(QFileDialog &dialog);

// The real boxes: right to left, Arabic standard buttons.
class QtDialogs : public Dialogs
{
public:
    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override;
    std::optional<QString> input(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &defaultText) override;
    void error(QWidget *parent, const QString &text, const QString &details = {}) override;

    // The error box as error() shows it, not yet shown.
    static std::unique_ptr<QMessageBox> errorBox(QWidget *parent, const QString &text,
                                                 const QString &details);
    // A message box as message() shows it, not yet shown.
    static std::unique_ptr<QMessageBox> messageBox(QWidget *parent, const QString &text,
                                                   const QString &title, Icon icon,
                                                   Buttons buttons);
};

} // namespace ui

#include "Dialogs.h"

#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace ui {

namespace {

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

} // namespace

void Dialogs::error(QWidget *parent, const QString &text, const QString &details)
{
    logError(text, details);
    message(parent, text, errorTitle(), Icon::Critical, Buttons::Ok);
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
    return box;
}

bool Dialogs::confirm(QWidget *parent, const QString &text, const QString &title, Icon icon)
{
    return message(parent, text, title, icon, Buttons::OkCancel) == Answer::Ok;
}

Dialogs::Answer QtDialogs::message(QWidget *parent, const QString &text, const QString &title,
                                   Icon icon, Buttons buttons)
{
    QMessageBox box(parent);
    box.setLayoutDirection(Qt::RightToLeft);
    box.setWindowTitle(title);
    box.setText(text);
    box.setIcon(toQt(icon));
    switch (buttons) {
    case Buttons::Ok:
        box.setStandardButtons(QMessageBox::Ok);
        break;
    case Buttons::OkCancel:
        box.setStandardButtons(QMessageBox::Ok | QMessageBox::Cancel);
        box.setDefaultButton(QMessageBox::Ok);
        break;
    case Buttons::YesNo:
        box.setStandardButtons(QMessageBox::Yes | QMessageBox::No);
        box.setDefaultButton(QMessageBox::Yes);
        break;
    }
    switch (box.exec()) {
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
    return buttons == Buttons::OkCancel && box.clickedButton() == nullptr ? Answer::Cancel
                                                                          : Answer::Ok;
}

std::optional<QString> QtDialogs::input(QWidget *parent, const QString &prompt,
                                        const QString &title, const QString &defaultText)
{
    QInputDialog dialog(parent);
    dialog.setLayoutDirection(Qt::RightToLeft);
    dialog.setWindowTitle(title);
    dialog.setLabelText(prompt);
    dialog.setTextValue(defaultText);
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    return dialog.textValue();
}

} // namespace ui

#pragma once

#include "ui/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QString>

namespace testsupport {

// Records every box the program would show and answers from a script.
// Unscripted message boxes answer OK (or Yes); unscripted input boxes are
// cancelled.
class ScriptedDialogs : public ui::Dialogs
{
public:
    struct Call
    {
        enum class Kind { Message, Input, File, Folder } kind;
        QString text;
        QString title;
        Icon icon = Icon::None;
        Buttons buttons = Buttons::Ok;
        QString defaultText; // an input's text, a file or folder dialog's offer
        QString details;     // an error box's "التفاصيل" part
    };

    Answer message(QWidget *parent, const QString &text, const QString &title, Icon icon,
                   Buttons buttons) override;
    std::optional<QString> input(QWidget *parent, const QString &prompt, const QString &title,
                                 const QString &defaultText) override;
    void error(QWidget *parent, const QString &text, const QString &details = {}) override;
    // A scripted file or folder answers the next dialog (an empty path
    // cancels it); with none scripted the real dialog opens.
    QString saveFile(QWidget *parent, const QString &caption, const QString &suggested,
                     const QStringList &filters, QString *chosenFilter = nullptr) override;
    QString folder(QWidget *parent, const QString &caption, const QString &start) override;

    void answerNext(Answer answer) { m_answers.enqueue(answer); }
    void typeNext(const QString &text) { m_inputs.enqueue(text); }
    void cancelNextInput() { m_inputs.enqueue(std::nullopt); }
    void chooseNext(const QString &path) { m_paths.enqueue(path); }

    const QList<Call> &calls() const { return m_calls; }
    QStringList messageTexts() const;
    const Call &last() const { return m_calls.last(); }
    void clear() { m_calls.clear(); }

private:
    QList<Call> m_calls;
    QQueue<Answer> m_answers;
    QQueue<std::optional<QString>> m_inputs;
    QQueue<QString> m_paths;
};

} // namespace testsupport

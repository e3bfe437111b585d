#include "ScriptedDialogs.h"

namespace testsupport {

ui::Dialogs::Answer ScriptedDialogs::message(QWidget *, const QString &text, const QString &title,
                                             Icon icon, Buttons buttons)
{
    m_calls.append({Call::Kind::Message, text, title, icon, buttons, {}});
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

std::optional<QString> ScriptedDialogs::input(QWidget *, const QString &prompt,
                                              const QString &title, const QString &defaultText)
{
    m_calls.append({Call::Kind::Input, prompt, title, Icon::None, Buttons::OkCancel, defaultText});
    if (!m_inputs.isEmpty())
        return m_inputs.dequeue();
    return std::nullopt;
}

void ScriptedDialogs::error(QWidget *parent, const QString &text, const QString &details)
{
    Dialogs::error(parent, text, details); // through message(), so overrides see it
    m_calls.last().details = details;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Call &call : m_calls) {
        if (call.kind == Call::Kind::Message)
            texts << call.text;
    }
    return texts;
}

} // namespace testsupport

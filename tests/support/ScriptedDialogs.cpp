/*
 * Answers the program's boxes from queues filled by the test and records each one as a Call, so a
 * test can check what would have been shown. Message and input boxes never open a window. File and
 * folder dialogs skip the real one only while a path is queued, and each queued path answers one
 * dialog. error() goes through the base class and then adds its details to the Call that message()
 * recorded.
 */
#include "ScriptedDialogs.h"

namespace testsupport {

ui::Dialogs::Answer ScriptedDialogs::message(QWidget *, const QString &text, const QString &title,
                                             Icon icon, Buttons buttons)
{
    m_calls.append({Call::Kind::Message, text, title, icon, buttons, {}});
    // Scripted answers are used in order. Once they run out, a Yes/No box answers Yes and any
    // other box answers Ok, so a confirmation goes ahead unless the test queued a No.
    if (!m_answers.isEmpty())
        return m_answers.dequeue();
    return buttons == Buttons::YesNo ? Answer::Yes : Answer::Ok;
}

std::optional<QString> ScriptedDialogs::input(QWidget *, const QString &prompt,
                                              const QString &title, const QString &defaultText)
{
    m_calls.append({Call::Kind::Input, prompt, title, Icon::None, Buttons::OkCancel, defaultText});
    // A queued nullopt from cancelNextInput() comes back as it is, so it cancels just as an empty
    // queue does.
    if (!m_inputs.isEmpty())
        return m_inputs.dequeue();
    return std::nullopt;
}

void ScriptedDialogs::error(QWidget *parent, const QString &text, const QString &details)
{
    Dialogs::error(parent, text, details); // through message(), so overrides see it
    // The details go on the newest Call, which is the box the base error() recorded through
    // message().
    m_calls.last().details = details;
}

QString ScriptedDialogs::saveFile(QWidget *parent, const QString &caption, const QString &suggested,
                                  const QStringList &filters, QString *chosenFilter)
{
    if (m_paths.isEmpty())
        return Dialogs::saveFile(parent, caption, suggested, filters, chosenFilter);
    m_calls.append({Call::Kind::File, caption, {}, Icon::None, Buttons::OkCancel, suggested});
    const QString path = m_paths.dequeue();
    // The first filter is reported as chosen, whatever extension the scripted path has.
    if (chosenFilter && !filters.isEmpty())
        *chosenFilter = filters.first();
    return path;
}

QString ScriptedDialogs::folder(QWidget *parent, const QString &caption, const QString &start)
{
    if (m_paths.isEmpty())
        return Dialogs::folder(parent, caption, start);
    m_calls.append({Call::Kind::Folder, caption, {}, Icon::None, Buttons::OkCancel, start});
    return m_paths.dequeue();
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    // Input, file and folder calls are skipped; error boxes are counted, since they are recorded
    // as messages.
    for (const Call &call : m_calls) {
        if (call.kind == Call::Kind::Message)
            texts << call.text;
    }
    return texts;
}

} // namespace testsupport

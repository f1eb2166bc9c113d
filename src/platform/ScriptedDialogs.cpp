/*
 * Implements the dialog interface for tests without showing anything. Each message and text input
 * is recorded together with the answer it got, answers come from queues filled beforehand, and
 * sound and busy calls are counted.
 */
#include "platform/ScriptedDialogs.h"

DialogButton ScriptedDialogs::showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                                          DialogButton safeAnswer)
{
    Message message;
    message.kind = kind;
    message.text = text;
    message.buttons = buttons;
    message.safeAnswer = safeAnswer;
    // A question sound belongs only to the next message; a text input also clears it.
    message.soundBefore = m_soundPending;
    m_soundPending = false;
    if (!m_answers.isEmpty())
        message.answer = m_answers.dequeue();
    else if (buttons == DialogButtons(DialogButton::Ok))
        message.answer = DialogButton::Ok;
    else
        message.answer = safeAnswer;
    m_messages.append(message);
    return message.answer;
}

bool ScriptedDialogs::inputText(const QString &title, const QString &prompt, QString &value)
{
    Input input;
    input.title = title;
    input.prompt = prompt;
    input.initialValue = value;
    m_soundPending = false;
    if (!m_inputs.isEmpty()) {
        const QueuedInput queued = m_inputs.dequeue();
        input.accepted = queued.accepted;
        // A rejected input leaves the caller's value unchanged, and the recorded result shows
        // that.
        if (queued.accepted)
            value = queued.text;
    }
    input.result = value;
    m_inputsSeen.append(input);
    return input.accepted;
}

void ScriptedDialogs::questionSound()
{
    ++m_soundCount;
    m_soundPending = true;
}

void ScriptedDialogs::setBusy(bool busy)
{
    ++m_busyCalls;
    // Depth rises and falls with paired calls; balanced use brings it back to zero, while the call
    // count keeps growing.
    m_busyDepth += busy ? 1 : -1;
}

QStringList ScriptedDialogs::messageTexts() const
{
    QStringList texts;
    for (const Message &message : m_messages)
        texts.append(message.text);
    return texts;
}

// Clears the queued answers as well as the records, so a test must script its answers again after
// this.
void ScriptedDialogs::clear()
{
    m_messages.clear();
    m_inputsSeen.clear();
    m_answers.clear();
    m_inputs.clear();
    m_soundCount = 0;
    m_soundPending = false;
    m_busyDepth = 0;
    m_busyCalls = 0;
}

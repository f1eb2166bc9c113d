#pragma once

#include "platform/Dialogs.h"

#include <QList>
#include <QQueue>
#include <QStringList>

// Dialogs for tests: records every box and input dialog in order and answers from queues.
// A box without a queued answer gets its safe answer (a notice: "OK"); an input dialog without a
// queued answer counts as cancelled.
class ScriptedDialogs : public Dialogs
{
public:
    struct Message
    {
        MessageKind kind = MessageKind::Plain;
        QString text;
        DialogButtons buttons;
        DialogButton safeAnswer = DialogButton::No;
        bool soundBefore = false; // the question sound was played right before this box
        DialogButton answer = DialogButton::None;
    };

    struct Input
    {
        QString title;
        QString prompt;
        QString initialValue;
        bool accepted = false;
        QString result;
    };

    DialogButton showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                             DialogButton safeAnswer = DialogButton::No) override;
    bool inputText(const QString &title, const QString &prompt, QString &value) override;
    void questionSound() override;
    void setBusy(bool busy) override;

    // Answers handed out in order to the next boxes / input dialogs.
    void queueAnswer(DialogButton answer) { m_answers.enqueue(answer); }
    void queueInput(bool accepted, const QString &text = {}) { m_inputs.enqueue({accepted, text}); }

    const QList<Message> &messages() const { return m_messages; }
    const QList<Input> &inputs() const { return m_inputsSeen; }
    QStringList messageTexts() const;
    int soundCount() const { return m_soundCount; }
    // Sounds played that no box followed (yet).
    bool soundPending() const { return m_soundPending; }
    int busyDepth() const { return m_busyDepth; }
    int busyCalls() const { return m_busyCalls; }

    void clear();

private:
    struct QueuedInput
    {
        bool accepted;
        QString text;
    };

    QList<Message> m_messages;
    QList<Input> m_inputsSeen;
    QQueue<DialogButton> m_answers;
    QQueue<QueuedInput> m_inputs;
    int m_soundCount = 0;
    bool m_soundPending = false;
    int m_busyDepth = 0;
    int m_busyCalls = 0;
};

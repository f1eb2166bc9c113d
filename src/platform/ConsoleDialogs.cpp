/*
 * Writes each box as one line to standard error and to the optional sink, then answers at once
 * without waiting for input.
 */
#include "platform/ConsoleDialogs.h"

#include <cstdio>

ConsoleDialogs::ConsoleDialogs(LineSink sink) : m_sink(std::move(sink)) {}

DialogButton ConsoleDialogs::showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                                         DialogButton safeAnswer)
{
    emitLine(messageKindTitle(kind) + QStringLiteral(": ") + text);
    // Only a box offering just OK, or no buttons at all, is answered OK. Any other choice gets
    // safeAnswer.
    if (buttons == DialogButtons(DialogButton::Ok) || buttons == DialogButtons(DialogButton::None))
        return DialogButton::Ok;
    return safeAnswer;
}

bool ConsoleDialogs::inputText(const QString &title, const QString &prompt, QString &value)
{
    emitLine(title + QStringLiteral(": ") + prompt + QStringLiteral(" (keine Eingabe möglich)"));
    (void)value;
    return false;
}

void ConsoleDialogs::emitLine(const QString &line)
{
    // Encoded in the local 8-bit encoding and flushed at once, so each line shows when it is
    // written.
    const QByteArray bytes = line.toLocal8Bit();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fputc('\n', stderr);
    std::fflush(stderr);
    if (m_sink)
        m_sink(line);
}

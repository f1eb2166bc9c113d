#pragma once

#include "platform/Dialogs.h"

#include <functional>

// Dialogs for unattended runs (headless service, command-line checks): every box is written as
// "<Title>: <text>" to standard error and handed to an optional line sink (the headless runner
// puts it into the protocol). Nobody is there to answer, so questions get their safe answer,
// notices "OK", and input dialogs count as cancelled.
class ConsoleDialogs : public Dialogs
{
public:
    using LineSink = std::function<void(const QString &line)>;

    explicit ConsoleDialogs(LineSink sink = {});

    void setLineSink(LineSink sink) { m_sink = std::move(sink); }

    DialogButton showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                             DialogButton safeAnswer = DialogButton::No) override;
    bool inputText(const QString &title, const QString &prompt, QString &value) override;
    void questionSound() override {}
    void setBusy(bool) override {}

private:
    void emitLine(const QString &line);

    LineSink m_sink;
};

#pragma once

#include <QFlags>
#include <QString>

// The operator-facing boxes the service may show. Core code never links widgets: it calls this
// interface, and the window (Qt message boxes), the headless runner (console) and the tests
// (scripted, recording) each supply an implementation.
//
// Box titles follow the kind: "Warnung", "Fehler", "Informationen", "Bestätigen"; a plain box
// (MessageKind::Plain) has the application title and no icon. Notices carry "OK", questions
// "&Ja" and "&Nein".
enum class MessageKind { Plain, Warning, Error, Information, Confirmation };

enum class DialogButton {
    None = 0,
    Ok = 0x1,
    Yes = 0x2,
    No = 0x4,
    Cancel = 0x8,
};
Q_DECLARE_FLAGS(DialogButtons, DialogButton)
Q_DECLARE_OPERATORS_FOR_FLAGS(DialogButtons)

QString messageKindTitle(MessageKind kind);

class Dialogs
{
public:
    virtual ~Dialogs() = default;

    // Shows a modal box and returns the button pressed. `safeAnswer` is the answer that changes
    // and deletes nothing; an unattended implementation (headless) returns it without asking.
    virtual DialogButton showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                                     DialogButton safeAnswer = DialogButton::No) = 0;

    // A small input dialog with title, prompt and one edit field pre-filled with `value`.
    // Returns true and the edited text on "OK"; on "Abbrechen" returns false and `value` unchanged.
    virtual bool inputText(const QString &title, const QString &prompt, QString &value) = 0;

    // The system's question sound, played before some boxes.
    virtual void questionSound() = 0;

    // The hourglass cursor while long work runs; calls nest.
    virtual void setBusy(bool busy) = 0;

    // Convenience: a notice with one OK button.
    void notice(MessageKind kind, const QString &text) { showMessage(kind, text, DialogButton::Ok, DialogButton::Ok); }
};

// The hourglass cursor for the lifetime of the scope, also when an exception leaves it.
class BusyScope
{
public:
    explicit BusyScope(Dialogs &dialogs) : m_dialogs(dialogs) { m_dialogs.setBusy(true); }
    ~BusyScope() { m_dialogs.setBusy(false); }
    BusyScope(const BusyScope &) = delete;
    BusyScope &operator=(const BusyScope &) = delete;

private:
    Dialogs &m_dialogs;
};

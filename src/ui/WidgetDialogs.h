#pragma once

#include "platform/Dialogs.h"

class QWidget;

// The service's boxes as real modal dialogs of the window: message boxes titled by their kind
// with "OK" or "&Ja"/"&Nein" (and "Abbrechen"), the small input dialog with "OK" and "Abbrechen",
// the system's beep and the wait cursor. Each box runs a nested event loop, so polling ticks
// arrive while it is open; the service's in-progress mark keeps a second cycle out.
class WidgetDialogs : public Dialogs
{
public:
    // Boxes are centred over `parent` when it is visible (it may be null or hidden).
    explicit WidgetDialogs(QWidget *parent = nullptr) : m_parent(parent) {}
    void setParent(QWidget *parent) { m_parent = parent; }

    DialogButton showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                             DialogButton safeAnswer = DialogButton::No) override;
    bool inputText(const QString &title, const QString &prompt, QString &value) override;
    void questionSound() override;
    void setBusy(bool busy) override;

    // Object names of the boxes, for tests and accessibility tools.
    static constexpr const char *messageBoxName = "dlgMeldung";
    static constexpr const char *inputDialogName = "dlgEingabe";

private:
    QWidget *owner() const;

    QWidget *m_parent = nullptr;
    int m_busyDepth = 0;
};

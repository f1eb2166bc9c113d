/*
 * Implements the Dialogs interface with Qt widgets. Each call builds a box on the stack, parented
 * to the main window only while that window is visible, then runs it with exec and turns the
 * outcome into the interface's values. One counter, m_busyDepth, is shared by setBusy and both
 * boxes. It nests wait cursors, and while a box is open it pushes an arrow cursor over the
 * caller's wait cursor and removes it afterwards.
 */
#include "ui/WidgetDialogs.h"

#include <QApplication>
#include <QDialog>
#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QVBoxLayout>

QWidget *WidgetDialogs::owner() const
{
    // A hidden or absent window yields no parent, so the box becomes a top-level window of its own
    // instead of being tied to a window nobody can see.
    return m_parent && m_parent->isVisible() ? m_parent : nullptr;
}

DialogButton WidgetDialogs::showMessage(MessageKind kind, const QString &text, DialogButtons buttons,
                                        DialogButton safeAnswer)
{
    QMessageBox box(owner());
    box.setObjectName(QLatin1String(messageBoxName));
    box.setWindowTitle(messageKindTitle(kind));
    box.setText(text);
    // Plain text stops a message that contains "<" or "&" from being taken as rich text.
    box.setTextFormat(Qt::PlainText);
    switch (kind) {
    case MessageKind::Warning:
        box.setIcon(QMessageBox::Warning);
        break;
    case MessageKind::Error:
        box.setIcon(QMessageBox::Critical);
        break;
    case MessageKind::Information:
        box.setIcon(QMessageBox::Information);
        break;
    case MessageKind::Confirmation:
        box.setIcon(QMessageBox::Question);
        break;
    case MessageKind::Plain:
        box.setIcon(QMessageBox::NoIcon);
        break;
    }
    box.setAccessibleName(messageKindTitle(kind));

    struct Choice
    {
        DialogButton button;
        const char *caption;
        QMessageBox::ButtonRole role;
    };
    // This fixed order decides the order in which buttons are added, so the first requested one
    // becomes the default.
    const Choice choices[] = {
        {DialogButton::Ok, "OK", QMessageBox::AcceptRole},
        {DialogButton::Yes, "&Ja", QMessageBox::YesRole},
        {DialogButton::No, "&Nein", QMessageBox::NoRole},
        {DialogButton::Cancel, "Abbrechen", QMessageBox::RejectRole},
    };
    QList<QPair<QAbstractButton *, DialogButton>> added;
    for (const Choice &choice : choices) {
        if (!buttons.testFlag(choice.button))
            continue;
        QPushButton *button = box.addButton(QString::fromUtf8(choice.caption), choice.role);
        // The accessible name drops the mnemonic marker, so "&Ja" is announced as "Ja".
        button->setAccessibleName(QString::fromUtf8(choice.caption).remove(u'&'));
        added.append({button, choice.button});
        // The safe answer's button becomes the Escape button only when that answer is among the
        // requested buttons.
        if (choice.button == safeAnswer)
            box.setEscapeButton(button);
    }
    // With no requested buttons the box still gets a lone OK, so it can be closed and added is
    // never empty below.
    if (added.isEmpty()) {
        QPushButton *button = box.addButton(QStringLiteral("OK"), QMessageBox::AcceptRole);
        added.append({button, DialogButton::Ok});
    }
    // The first button is the default, as in the family's other programs ("&Ja" of a question).
    box.setDefaultButton(qobject_cast<QPushButton *>(added.first().first));
    // Fallback Escape button: for Yes and No with a safe answer of Cancel, Escape means "&Nein".
    if (!box.escapeButton())
        box.setEscapeButton(added.last().first);

    // A wait cursor set by the caller must not hide the box's pointer.
    const bool busy = m_busyDepth > 0;
    // The arrow is pushed onto the application's override-cursor stack and popped after exec, so
    // the caller's wait cursor is back once the box is gone.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    box.exec();
    if (busy)
        QApplication::restoreOverrideCursor();

    // The clicked button is matched against the added ones; when none matches, the safe answer is
    // returned.
    for (const auto &entry : std::as_const(added)) {
        if (box.clickedButton() == entry.first)
            return entry.second;
    }
    return safeAnswer;
}

bool WidgetDialogs::inputText(const QString &title, const QString &prompt, QString &value)
{
    // The value is both input and output: it pre-fills the field and is overwritten only when the
    // dialog is accepted, so a cancel leaves it as it was.
    QDialog dialog(owner());
    dialog.setObjectName(QLatin1String(inputDialogName));
    dialog.setWindowTitle(title);
    dialog.setAccessibleName(title);
    auto *layout = new QVBoxLayout(&dialog);
    auto *label = new QLabel(prompt, &dialog);
    auto *edit = new QLineEdit(value, &dialog);
    edit->setObjectName(QStringLiteral("editEingabe"));
    edit->setAccessibleName(prompt);
    // The buddy lets a mnemonic in the prompt move the focus to the field.
    label->setBuddy(edit);
    auto *buttons = new QDialogButtonBox(&dialog);
    QPushButton *ok = buttons->addButton(QStringLiteral("OK"), QDialogButtonBox::AcceptRole);
    QPushButton *cancel = buttons->addButton(QStringLiteral("Abbrechen"), QDialogButtonBox::RejectRole);
    ok->setDefault(true);
    ok->setAccessibleName(QStringLiteral("OK"));
    cancel->setAccessibleName(QStringLiteral("Abbrechen"));
    QObject::connect(buttons, &QDialogButtonBox::accepted, &dialog, &QDialog::accept);
    QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
    layout->addWidget(label);
    layout->addWidget(edit);
    layout->addWidget(buttons);
    // Selecting the pre-filled text lets typing replace it at once.
    edit->selectAll();
    dialog.setMinimumWidth(360);

    const bool busy = m_busyDepth > 0;
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (busy)
        QApplication::restoreOverrideCursor();
    if (accepted)
        value = edit->text();
    return accepted;
}

void WidgetDialogs::questionSound()
{
    QApplication::beep();
}

// Only the step from depth 0 to 1 sets the wait cursor, and only the step from 1 back to 0
// restores it. For example, true, true, false leaves the wait cursor at depth 1. A false at depth
// 0 is ignored, so the cursor stack is never popped more often than it was pushed.
void WidgetDialogs::setBusy(bool busy)
{
    if (busy) {
        if (m_busyDepth++ == 0)
            QApplication::setOverrideCursor(Qt::WaitCursor);
    } else if (m_busyDepth > 0) {
        if (--m_busyDepth == 0)
            QApplication::restoreOverrideCursor();
    }
}

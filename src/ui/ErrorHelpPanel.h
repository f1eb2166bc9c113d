#pragma once

#include <QFrame>

class QToolButton;

// The floating panel that explains the failed jobs: a blue title strip "Fehler sind aufgetreten!"
// with a close button, and a body with the usual causes and their remedies. It floats over the
// window's content and stays open until its close button is pressed.
class ErrorHelpPanel : public QFrame
{
    Q_OBJECT

public:
    static constexpr int kWidth = 497;  // pixels
    static constexpr int kHeight = 377; // pixels

    explicit ErrorHelpPanel(QWidget *parent);

    // The body as rich text (the lines, bold where they are headings).
    static QString bodyHtml();
    static QString titleText() { return QStringLiteral("Fehler sind aufgetreten!"); }

    // Places the panel at the top edge of its parent, 400 pixels from the left, and shows it.
    void showAtTop();

private:
    QToolButton *m_close = nullptr;
};

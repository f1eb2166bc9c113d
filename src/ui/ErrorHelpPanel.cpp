/*
 * Builds a fixed-size framed child panel: a blue title strip with a close button over a
 * word-wrapped rich-text body listing common causes of failed jobs and their remedies. The panel
 * starts hidden; showAtTop places and shows it, and the close button only hides it, so the same
 * widget can be shown again on the next call.
 */
#include "ui/ErrorHelpPanel.h"

#include "ui/Icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QTextDocumentFragment>
#include <QToolButton>
#include <QVBoxLayout>

ErrorHelpPanel::ErrorHelpPanel(QWidget *parent) : QFrame(parent)
{
    setObjectName(QStringLiteral("panFehlerHinweis"));
    setAccessibleName(titleText());
    setFrameShape(QFrame::Box);
    setLineWidth(1);
    // The size is fixed, so the panel does not grow with its text.
    setFixedSize(kWidth, kHeight);
    setAutoFillBackground(true);

    auto *strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("panFehlerHinweisTitel"));
    strip->setStyleSheet(QStringLiteral("background-color: #0000ff;"));
    strip->setFixedHeight(24);
    auto *title = new QLabel(titleText(), strip);
    title->setObjectName(QStringLiteral("lblFehlerHinweisTitel"));
    QFont titleFont(QStringLiteral("Arial"));
    titleFont.setPixelSize(13);
    titleFont.setBold(true);
    title->setFont(titleFont);
    title->setStyleSheet(QStringLiteral("color: white;"));
    m_close = new QToolButton(strip);
    m_close->setObjectName(QStringLiteral("btnFehlerHinweisSchliessen"));
    m_close->setIcon(Icons::themed(QStringLiteral("window-close")));
    m_close->setAutoRaise(true);
    m_close->setToolTip(QStringLiteral("Fehlerhinweis schließen"));
    m_close->setAccessibleName(QStringLiteral("Fehlerhinweis schließen"));
    // Closing hides the panel without deleting it, so showAtTop can show it again.
    connect(m_close, &QToolButton::clicked, this, &QWidget::hide);
    auto *stripLayout = new QHBoxLayout(strip);
    stripLayout->setContentsMargins(6, 0, 2, 0);
    stripLayout->addWidget(title, 1);
    stripLayout->addWidget(m_close);

    auto *body = new QLabel(bodyHtml(), this);
    body->setObjectName(QStringLiteral("txtFehlerHinweis"));
    body->setTextFormat(Qt::RichText);
    body->setWordWrap(true);
    body->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    body->setContentsMargins(10, 0, 10, 6);
    // A screen reader reads the whole explanation, as plain text.
    body->setAccessibleName(QTextDocumentFragment::fromHtml(bodyHtml()).toPlainText().trimmed());
    body->setTextInteractionFlags(Qt::TextSelectableByMouse);
    body->setStyleSheet(
        QStringLiteral("QLabel { color: black; background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                       "stop:0 rgb(255,255,170), stop:1 white); }"));

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(1, 1, 1, 1);
    layout->setSpacing(0);
    layout->addWidget(strip);
    layout->addWidget(body, 1);
    // A child widget would otherwise appear together with its parent; it stays hidden until
    // showAtTop.
    hide();
}

QString ErrorHelpPanel::bodyHtml()
{
    // Each entry: text, bold, line breaks after it.
    struct Line
    {
        const char *text;
        bool bold;
        int breaks;
    };
    // Texts are UTF-8; the first entry, empty with one break, puts a blank line above the heading.
    const Line lines[] = {
        {"", false, 1},
        {"Es sind Fehler aufgetreten!", true, 2},
        {"Beim Abarbeiten der Druckjobs sind Fehler aufgetreten.", false, 1},
        {"Klicken Sie mit der rechten Maustaste auf einen fehlerhaften Job und lassen Sie sich den Hinweis "
         "dazu anzeigen. Beheben Sie den Fehler.",
         false, 2},
        {"Mögliche Fehler:", true, 1},
        {"- Die angegebene Abteilung gibt es nicht:", false, 1},
        {"--> Abteilung anlegen oder im Scanner akualisieren", false, 2},
        {"- Das angegebene Druckformular gibt es nicht:", false, 1},
        {"--> Unter Einstellungen ein Formular auswählen", false, 2},
        {"- Das CrystalRuntime-Modul wurde nicht gefunden:", false, 1},
        {"--> Das Modul (z.B. CRRUN12) in das Programmverzeichnis installieren", false, 2},
    };
    QString html;
    for (const Line &line : lines) {
        // Each text is escaped before any tag is added, so a < or & in it shows as written.
        // {"Mögliche Fehler:", true, 1} gives "<b>Mögliche Fehler:</b><br>".
        const QString text = QString::fromUtf8(line.text).toHtmlEscaped();
        html += line.bold ? QStringLiteral("<b>") + text + QStringLiteral("</b>") : text;
        for (int i = 0; i < line.breaks; ++i)
            html += QStringLiteral("<br>");
    }
    return html;
}

void ErrorHelpPanel::showAtTop()
{
    // The position is relative to the parent; raise puts the panel above its siblings so it floats
    // over the window's content.
    move(400, 0);
    raise();
    show();
}

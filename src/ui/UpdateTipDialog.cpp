/*
 * Builds and shows the modal offer to update the program. The dialog is a fixed 725 by 348 pixel
 * white window. One vertical layout stacks the question, a centred row of Yes and No buttons, a
 * bold recommendation line and a gradient footer strip. The static ask centres a stack instance on
 * the primary screen, runs it and maps the result to a bool: Yes accepts, while No or Escape
 * rejects.
 */
#include "ui/UpdateTipDialog.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

UpdateTipDialog::UpdateTipDialog(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
{
    setObjectName(QStringLiteral("TDlgShowUpdateTip"));
    setWindowTitle(QStringLiteral("Hinweise zum Update"));
    setAccessibleName(QStringLiteral("Hinweise zum Update"));
    // The size is fixed, so the layout's stretches share whatever height the widgets leave over.
    setFixedSize(725, 348);
    // Without auto-fill, the white Window colour set in the palette below would not be painted
    // behind the labels.
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, Qt::white);
    setPalette(palette);

    auto *text =
        new QLabel(QStringLiteral("Es gibt eine neuere Programmversion im Update-Ordner!\n"
                                  "Soll Ihre Programmversion jetzt automatisch aktualisiert werden?"),
                   this);
    text->setObjectName(QStringLiteral("lblUpdateText"));
    text->setAlignment(Qt::AlignCenter);
    // Pixel sizes keep the text at a known height inside the fixed-size dialog, whatever the
    // screen's logical DPI.
    QFont textFont(QStringLiteral("Segoe UI"));
    textFont.setPixelSize(20);
    text->setFont(textFont);
    text->setStyleSheet(QStringLiteral("color: rgb(28,0,0);"));

    QFont buttonFont(QStringLiteral("Arial"));
    buttonFont.setPixelSize(12);
    auto *yes = new QPushButton(QStringLiteral("&Ja"), this);
    yes->setObjectName(QStringLiteral("btnJa"));
    yes->setAccessibleName(QStringLiteral("Ja"));
    auto *no = new QPushButton(QStringLiteral("&Nein"), this);
    no->setObjectName(QStringLiteral("btnNein"));
    no->setAccessibleName(QStringLiteral("Nein"));
    for (QPushButton *button : {yes, no}) {
        button->setFixedSize(135, 60);
        button->setFont(buttonFont);
    }
    // Default and auto-default make Enter choose "Ja".
    yes->setDefault(true);
    yes->setAutoDefault(true);
    connect(yes, &QPushButton::clicked, this, &QDialog::accept);
    connect(no, &QPushButton::clicked, this, &QDialog::reject); // Escape rejects as well

    auto *choose =
        new QLabel(QStringLiteral("Wählen Sie \"Ja\", um das Update durchzuführen (Empfohlen)."), this);
    choose->setObjectName(QStringLiteral("lblUpdateEmpfehlung"));
    choose->setAlignment(Qt::AlignCenter);
    QFont chooseFont(QStringLiteral("Segoe UI"));
    chooseFont.setPixelSize(16);
    chooseFont.setBold(true);
    choose->setFont(chooseFont);
    choose->setStyleSheet(QStringLiteral("color: black;"));

    auto *strip =
        new QLabel(QStringLiteral("Einzelheiten bitte der jeweiligen Update-Beschreibung entnehmen."), this);
    strip->setObjectName(QStringLiteral("panUpdateFuss"));
    strip->setFixedHeight(22);
    strip->setContentsMargins(6, 0, 6, 0);
    // The strip is shaded from silver at the top to the current palette's button colour at the
    // bottom.
    strip->setStyleSheet(QStringLiteral("QLabel { background: qlineargradient(x1:0, y1:0, x2:0, y2:1, "
                                        "stop:0 silver, stop:1 palette(button)); color: black; }"));

    auto *buttons = new QHBoxLayout;
    // Equal stretches on both sides centre the two buttons, which keep a 40 pixel gap between
    // them.
    buttons->addStretch(1);
    buttons->addWidget(yes);
    buttons->addSpacing(40);
    buttons->addWidget(no);
    buttons->addStretch(1);

    auto *layout = new QVBoxLayout(this);
    // Only a top margin is set, so the footer strip spans the full width and sits on the bottom
    // edge.
    layout->setContentsMargins(0, 24, 0, 0);
    layout->addWidget(text);
    // These three equal stretches split the spare height between the text and buttons, the buttons
    // and recommendation, and the recommendation and strip.
    layout->addStretch(1);
    layout->addLayout(buttons);
    layout->addStretch(1);
    layout->addWidget(choose);
    layout->addStretch(1);
    layout->addWidget(strip);
}

bool UpdateTipDialog::ask(QWidget *parent)
{
    UpdateTipDialog dialog(parent);
    // Subtracting the dialog's own centre gives its top-left corner. For example, an available
    // area of 1920 by 1040 has its centre at (959, 519), and the dialog's rect has its centre at
    // (362, 173), so the dialog moves to (597, 346). Without a primary screen it keeps its default
    // place.
    if (QScreen *screen = QGuiApplication::primaryScreen())
        dialog.move(screen->availableGeometry().center() - dialog.rect().center());
    return dialog.exec() == QDialog::Accepted;
}

/*
 * Builds the general settings page and ties each control to a field of the service's operator
 * settings, so edits change the settings in memory as they are made. loadFromSettings fills the
 * controls while m_loading is set, and the change handlers check that flag so filling does not
 * write values back. The browse button goes through the replaceable file chooser, and "Übernehmen"
 * hands the interval to the service and restarts its timer when it runs.
 */
#include "ui/GeneralSettingsPage.h"

#include "config/OperatorSettings.h"
#include "service/Service.h"
#include "ui/Icons.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QDir>
#include <QFileDialog>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QRadioButton>
#include <QSpinBox>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The size is given in pixels rather than points; the page passes 15 or 16.
QFont segoe(int pixels, bool bold = false)
{
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

QLabel *label(const QString &name, const QString &text, QWidget *parent, const QFont &font)
{
    auto *result = new QLabel(text, parent);
    result->setObjectName(name);
    result->setFont(font);
    return result;
}

// White at the top fading to RGB(224,224,224) at the bottom.
class FadingBackground : public QWidget
{
public:
    using QWidget::QWidget;

protected:
    // The gradient runs from y = 0 to the widget's height, so it stretches with the page; halfway
    // down the colour is about RGB(240,240,240).
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        QLinearGradient gradient(0, 0, 0, height());
        gradient.setColorAt(0, Qt::white);
        gradient.setColorAt(1, QColor(224, 224, 224));
        painter.fillRect(rect(), gradient);
    }
};

} // namespace

// The layout is built top to bottom, then the handlers are connected and the default file dialog
// installed; the controls are filled last, so their first values pass through the m_loading guard.
GeneralSettingsPage::GeneralSettingsPage(Service &service, QWidget *parent)
    : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("tsEinstellungenAllg"));
    setAccessibleName(QStringLiteral("Allgemeine Einstellungen"));
    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *page = new FadingBackground(this);
    page->setObjectName(QStringLiteral("panAllgEinst"));
    outer->addWidget(page);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(24, 16, 24, 16);
    column->setSpacing(8);

    column->addWidget(label(QStringLiteral("lblAllgEinst"), QStringLiteral("Allgemeine Einstellungen:"), page,
                            segoe(16, true)));
    column->addSpacing(8);

    m_protocol = new QCheckBox(
        QStringLiteral("Protokoll anzeigen, speichern und wiederherstellen in der Datei:"), page);
    m_protocol->setObjectName(QStringLiteral("chkShowProt"));
    m_protocol->setAccessibleName(m_protocol->text());
    m_protocol->setFont(segoe(15));
    column->addWidget(m_protocol);
    auto *fileRow = new QHBoxLayout;
    fileRow->setSpacing(2);
    fileRow->addSpacing(24);
    m_protocolFile = new QLineEdit(page);
    m_protocolFile->setObjectName(QStringLiteral("editShowProtFile"));
    m_protocolFile->setAccessibleName(QStringLiteral("Protokoll-Datei"));
    // 28 is the 26-pixel browse button plus the row's 2-pixel spacing, so field and button
    // together are 493 pixels wide, the width of the family group below.
    m_protocolFile->setFixedWidth(493 - 28);
    auto *browseButton = new QToolButton(page);
    browseButton->setObjectName(QStringLiteral("btnShowProtFile"));
    browseButton->setAccessibleName(QStringLiteral("Protokoll-Datei wählen"));
    browseButton->setToolTip(QStringLiteral("Protokoll-Datei wählen"));
    browseButton->setIcon(Icons::themed(QStringLiteral("document-open")));
    browseButton->setFixedSize(26, m_protocolFile->sizeHint().height());
    fileRow->addWidget(m_protocolFile);
    fileRow->addWidget(browseButton);
    fileRow->addStretch(1);
    column->addLayout(fileRow);
    column->addSpacing(12);

    column->addWidget(label(QStringLiteral("lblProgTyp"),
                            QStringLiteral("Welche Programm-Familie wird verwendet:"), page, segoe(16)));
    auto *family = new QGroupBox(page);
    family->setObjectName(QStringLiteral("grpProgTyp"));
    family->setAccessibleName(QStringLiteral("Welche Programm-Familie wird verwendet:"));
    family->setFixedSize(493, 85);
    auto *choices = new QVBoxLayout(family);
    m_kelvor = new QRadioButton(QStringLiteral("KELVOR"), family);
    m_kelvor->setObjectName(QStringLiteral("grpProgTyp_0"));
    m_tarmo = new QRadioButton(QStringLiteral("TARMO-Professional"), family);
    m_tarmo->setObjectName(QStringLiteral("grpProgTyp_1"));
    auto *group = new QButtonGroup(family);
    // The ids 0 and 1 are the values stored as programFamily; loadFromSettings shows 1 as TARMO
    // and any other value as KELVOR.
    group->addButton(m_kelvor, 0);
    group->addButton(m_tarmo, 1);
    for (QRadioButton *button : {m_kelvor, m_tarmo}) {
        button->setFont(segoe(15));
        button->setAccessibleName(button->text());
        choices->addWidget(button);
    }
    column->addWidget(family);
    column->addSpacing(12);

    auto *intervalRow = new QHBoxLayout;
    auto *intervalTexts = new QVBoxLayout;
    intervalTexts->addWidget(label(QStringLiteral("lblInterval"),
                                   QStringLiteral("Die Abfrage der Druckjobs erfolgt alle..."), page,
                                   segoe(16)));
    auto *fieldRow = new QHBoxLayout;
    m_interval = new QSpinBox(page);
    m_interval->setObjectName(QStringLiteral("seditInterval"));
    m_interval->setAccessibleName(QStringLiteral("Die Abfrage der Druckjobs erfolgt alle... Sekunden"));
    m_interval->setRange(OperatorSettings::kMinimumInterval, OperatorSettings::kMaximumInterval);
    m_interval->setValue(OperatorSettings::kDefaultInterval);
    m_interval->setFont(segoe(16));
    fieldRow->addWidget(m_interval);
    fieldRow->addWidget(
        label(QStringLiteral("lblSekunden"), QStringLiteral("Sekunden (Standard: 5)"), page, segoe(16)));
    fieldRow->addStretch(1);
    intervalTexts->addLayout(fieldRow);
    intervalRow->addLayout(intervalTexts);
    auto *apply = new QToolButton(page);
    apply->setObjectName(QStringLiteral("btnAllgEinstOk"));
    apply->setText(QStringLiteral("Übernehmen"));
    apply->setAccessibleName(QStringLiteral("Übernehmen"));
    apply->setIcon(Icons::themed(QStringLiteral("dialog-ok-apply")));
    apply->setIconSize(QSize(24, 24));
    apply->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    apply->setFixedSize(148, 45);
    QFont applyFont = segoe(16);
    applyFont.setUnderline(true);
    apply->setFont(applyFont);
    intervalRow->addSpacing(16);
    intervalRow->addWidget(apply, 0, Qt::AlignBottom);
    intervalRow->addStretch(1);
    column->addLayout(intervalRow);
    column->addStretch(1);

    // clicked comes only from the user, not from setChecked, so loading never reaches this
    // handler. Filling an empty file field emits textChanged, which stores the default path in the
    // settings too.
    connect(m_protocol, &QCheckBox::clicked, this, [this](bool on) {
        m_service.operatorSettings().protocolEnabled = on;
        if (m_protocolFile->text().isEmpty())
            m_protocolFile->setText(defaultProtocolFile());
    });
    connect(m_protocolFile, &QLineEdit::textChanged, this, [this](const QString &text) {
        if (!m_loading)
            m_service.operatorSettings().protocolFile = text;
    });
    // Queued like every button that opens a modal dialog (see the department buttons).
    connect(browseButton, &QToolButton::clicked, this, &GeneralSettingsPage::browse, Qt::QueuedConnection);
    // Checking one radio button unchecks the other, which emits idToggled with checked false; only
    // the newly checked id is stored.
    connect(group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        if (checked && !m_loading)
            m_service.operatorSettings().programFamily = id;
    });
    // This only edits the setting; the polling timer keeps its old interval until "Übernehmen".
    connect(m_interval, &QSpinBox::valueChanged, this, [this](int seconds) {
        if (!m_loading)
            m_service.operatorSettings().timerInterval = seconds;
    });
    connect(apply, &QToolButton::clicked, this, &GeneralSettingsPage::applyInterval);

    // DontConfirmOverwrite lets an existing protocol file be picked without an overwrite question;
    // a cancelled dialog gives an empty string, which browse ignores.
    m_fileChooser = [this](const QString &current) {
        return QFileDialog::getSaveFileName(this, QStringLiteral("Protokoll-Datei"), current,
                                            QStringLiteral("Textdateien (*.txt);;Alle Dateien (*)"), nullptr,
                                            QFileDialog::DontConfirmOverwrite);
    };
    loadFromSettings();
}

void GeneralSettingsPage::loadFromSettings()
{
    const OperatorSettings &settings = m_service.operatorSettings();
    // While set, the handlers leave the settings alone, so a stored interval outside the range,
    // shown clamped, is not written back.
    m_loading = true;
    m_protocol->setChecked(settings.protocolEnabled);
    m_protocolFile->setText(settings.protocolFile);
    (settings.programFamily == 1 ? m_tarmo : m_kelvor)->setChecked(true);
    m_interval->setValue(OperatorSettings::clampInterval(settings.timerInterval));
    m_loading = false;
}

// appPath is joined with no separator added: an appPath of "C:\Spoolex\" gives
// "C:\Spoolex\SpoolexProtokoll.txt".
QString GeneralSettingsPage::defaultProtocolFile() const
{
    return m_service.config().appPath + QStringLiteral("SpoolexProtokoll.txt");
}

void GeneralSettingsPage::applyInterval()
{
    // The value is stored again here so the service reads the field's current value when applying.
    m_service.operatorSettings().timerInterval = m_interval->value();
    m_service.applyTimerInterval();
    QTimer &timer = m_service.timer();
    // A start that ended early leaves the timer off; the button does not switch it on.
    if (timer.isActive())
        timer.start();
}

// With no chooser or an empty answer the field stays unchanged. On Windows a chosen
// "C:/Logs/p.txt" is shown as "C:\Logs\p.txt"; the text change then stores it through the field's
// handler.
void GeneralSettingsPage::browse()
{
    const QString chosen = m_fileChooser ? m_fileChooser(m_protocolFile->text()) : QString();
    if (!chosen.isEmpty())
        m_protocolFile->setText(QDir::toNativeSeparators(chosen));
}

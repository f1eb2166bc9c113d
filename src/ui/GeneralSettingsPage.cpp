#include "ui/GeneralSettingsPage.h"

#include "config/OperatorSettings.h"
#include "service/Service.h"

#include <QLabel>
#include <QVBoxLayout>

GeneralSettingsPage::GeneralSettingsPage(Service &service, QWidget *parent)
    : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("tsEinstellungenAllg"));
    setAccessibleName(QStringLiteral("Allgemeine Einstellungen"));
    auto *layout = new QVBoxLayout(this);
    m_values = new QLabel(this);
    m_values->setObjectName(QStringLiteral("lblAllgemeineEinstellungen"));
    m_values->setWordWrap(true);
    m_values->setTextFormat(Qt::RichText);
    m_values->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(m_values);
    layout->addStretch(1);
    loadFromSettings();
}

void GeneralSettingsPage::loadFromSettings()
{
    const OperatorSettings &settings = m_service.operatorSettings();
    const QString family =
        settings.programFamily == 1 ? QStringLiteral("TARMO-Professional") : QStringLiteral("KELVOR");
    const QString protocol = settings.protocolEnabled
                                 ? QStringLiteral("ein, Datei ") + settings.protocolFile.toHtmlEscaped()
                                 : QStringLiteral("aus");
    m_values->setText(
        QStringLiteral("<b>Allgemeine Einstellungen</b><br><br>"
                       "Abfrage-Intervall: %1 Sekunden<br>Programm-Familie: %2<br>Protokoll: %3<br><br>"
                       "Diese Werte werden in einer der nächsten Versionen hier bearbeitet; bis dahin stehen "
                       "sie in der Konfigurationsdatei.")
            .arg(OperatorSettings::clampInterval(settings.timerInterval))
            .arg(family, protocol));
}

#include "ui/FormSettingsPage.h"

#include <QLabel>
#include <QVBoxLayout>

FormSettingsPage::FormSettingsPage(Service &service, QWidget *parent) : QWidget(parent), m_service(service)
{
    setObjectName(QStringLiteral("tsDruckJobs"));
    setAccessibleName(QStringLiteral("Formular-Einstellungen"));
    auto *layout = new QVBoxLayout(this);
    auto *text =
        new QLabel(QStringLiteral("<b>Formular-Einstellungen</b><br><br>"
                                  "Abteilungen, Drucker, Formulare und Exemplare je Abteilung und "
                                  "Job-Art werden in einer der nächsten Versionen hier bearbeitet.<br>"
                                  "Bis dahin gelten die Einstellungen, die in der Datenbank "
                                  "hinterlegt sind."),
                   this);
    text->setObjectName(QStringLiteral("lblFormularEinstellungenHinweis"));
    text->setWordWrap(true);
    text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    layout->addWidget(text);
    layout->addStretch(1);
}

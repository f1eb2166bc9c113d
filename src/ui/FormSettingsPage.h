#pragma once

#include <QWidget>

class Service;

// The page "Formular-Einstellungen": departments and the printer, form and options per
// department and job kind. This version shows where they will be edited; the settings
// themselves are read from the parameter table as before.
class FormSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit FormSettingsPage(Service &service, QWidget *parent = nullptr);

private:
    Service &m_service;
};

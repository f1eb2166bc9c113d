#pragma once

#include <QWidget>

class Service;

// The page "Allgemeine Einstellungen": polling interval, program family and protocol file. This
// version shows the values in force; they are edited in one of the next versions.
class GeneralSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralSettingsPage(Service &service, QWidget *parent = nullptr);

    // Shows the current values (after the start-up has loaded them).
    void loadFromSettings();

private:
    Service &m_service;
    class QLabel *m_values = nullptr;
};

#pragma once

#include <QWidget>

#include <functional>

class QCheckBox;
class QLineEdit;
class QRadioButton;
class QSpinBox;
class QToolButton;
class Service;

// The page "Allgemeine Einstellungen": protocol on/off and its file, the program family and the
// polling interval. The controls edit the service's operator settings at once (they are stored
// at close); "Übernehmen" puts the interval on the polling timer, which then waits one full new
// interval. The family's effects on visibility and on the label query apply at the next start.
class GeneralSettingsPage : public QWidget
{
    Q_OBJECT

public:
    explicit GeneralSettingsPage(Service &service, QWidget *parent = nullptr);

    // Puts the current settings into the controls (after the start-up has loaded them).
    void loadFromSettings();

    // "Übernehmen": the interval field's value on the polling timer, re-armed when it runs.
    void applyInterval();

    // The protocol file offered when the box is clicked with an empty file field.
    QString defaultProtocolFile() const;

    // Chooses a file for the file field (the browse button; tests replace the dialog).
    void setFileChooser(std::function<QString(const QString &current)> chooser)
    {
        m_fileChooser = std::move(chooser);
    }

private:
    void browse();

    Service &m_service;
    QCheckBox *m_protocol = nullptr;
    QLineEdit *m_protocolFile = nullptr;
    QRadioButton *m_kelvor = nullptr;
    QRadioButton *m_tarmo = nullptr;
    QSpinBox *m_interval = nullptr;
    std::function<QString(const QString &)> m_fileChooser;
    bool m_loading = false;
};

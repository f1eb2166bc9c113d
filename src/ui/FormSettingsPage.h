#pragma once

#include "jobs/DepartmentFormSettings.h"
#include "ui/DesignerLauncher.h"

#include <QSpinBox>
#include <QWidget>

#include <array>
#include <functional>

class DepartmentCommands;
class QCheckBox;
class QComboBox;
class QGroupBox;
class QScrollArea;
class QTableWidget;
class QToolButton;
class Service;

// A spin edit that may also be empty: the parameter table keeps copies and tray as the text
// entered, and a department without saved settings shows them empty. The empty state is the
// value one below the range.
class OptionalSpinBox : public QSpinBox
{
    Q_OBJECT

public:
    OptionalSpinBox(int minimum, int maximum, QWidget *parent = nullptr);

    // "" when empty, else the number.
    QString storedText() const;
    // Empty or not a number: empty; numbers outside the range are brought into it.
    void setStoredText(const QString &text);
};

// The page "Formular-Einstellungen": on the left the department list with "Neu", "Bearbeiten"
// and "Löschen"; in the middle, in a scrolling area, one group per job kind with printer, form,
// copies, tray and options; on the right the hint panel with "Speichern". The groups of
// inspection slips and barcode labels have a button "Designer..." that opens the template
// designer on the kind's template with sample data (see DesignerLauncher).
//
// The controls show the settings of the department selected in the list (or those kept without
// a department when the list is empty); "Speichern" writes all eight kinds for it. A stored
// printer the system does not list any more is shown as an entry marked "(nicht verfügbar)" and
// saved back unchanged, so no department silently takes over another's printer.
class FormSettingsPage : public QWidget
{
    Q_OBJECT

public:
    static constexpr int kKindCount = 8;
    static constexpr int kWheelStep = 10; // pixels per wheel notch in the groups' area

    explicit FormSettingsPage(Service &service, QWidget *parent = nullptr);

    // The system's printers, asked when the lists are filled (default: the print system's
    // destinations; tests supply their own).
    void setPrinterSource(std::function<QStringList()> source) { m_printerSource = std::move(source); }

    // After the start-up: fills the printer and form lists, shows the department list and loads
    // the selected department's settings; hides the inspection-slip group for family 1.
    void loadFromService();

    // The printer and form lists (printers in the system's order, "*.fr3" of each kind's folder
    // sorted without regard to case; labels share one folder).
    void fillLists();
    // Shows the settings of the selected department. Errors are shown and end the load.
    void loadSettings();
    // "Speichern": writes kinds 1 to 8 for the selected department; true when all were written.
    bool saveAll();

    static QString unavailableSuffix(); // " (nicht verfügbar)"

    // The controls' values of a kind as they would be saved.
    DepartmentFormSettings settingsShown(int kind) const;

    // "Designer..." of kind 7 (labels) or 6 (inspection slips): opens the designer on the kind's
    // template and, once it is closed, reads the kind's template list again from its folder.
    // Errors are shown and end the action.
    void openDesigner(int kind);
    // How the designer is opened (tests put a stand-in here).
    void setDesignerOpener(DesignerLauncher::Opener opener) { m_designer.setOpener(std::move(opener)); }
    static QString designerHint(); // "Designer öffnen, ausgewählten Report ändern"

signals:
    // "Speichern" has written all kinds: the window shows the overview.
    void saved();
    // The department list was re-read after a create, rename or delete.
    void departmentsChanged();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    struct KindControls
    {
        QGroupBox *group = nullptr;
        QComboBox *printer = nullptr;
        QComboBox *form = nullptr;
        OptionalSpinBox *copies = nullptr;
        OptionalSpinBox *tray = nullptr;
        QCheckBox *landscape = nullptr;
        QCheckBox *keepPdf = nullptr;
        QCheckBox *linkPdf = nullptr;
    };

    QWidget *buildDepartmentPanel();
    QWidget *buildGroups();
    QWidget *buildHintPanel();
    QGroupBox *buildGroup(int kind, QWidget *parent);
    void showDepartments();
    void onDepartmentRowChanged(int row);
    void runCommand(bool (DepartmentCommands::*command)());
    void showPrinter(QComboBox *list, const QString &stored);
    QString currentDepartment() const;
    void showSettings(int kind, const DepartmentFormSettings &settings);
    // Reads the kind's "*.fr3" files into its template list, keeping the text shown.
    void fillFormList(int kind);

    Service &m_service;
    std::function<QStringList()> m_printerSource;
    QTableWidget *m_departments = nullptr;
    QScrollArea *m_scroll = nullptr;
    std::array<KindControls, kKindCount> m_kinds{};
    DesignerLauncher m_designer;
    QStringList m_printers;
    bool m_showingDepartments = false;
    int m_wheelRemainder = 0;
};

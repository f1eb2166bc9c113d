#pragma once

#include <QWidget>

#include <array>

class JobFilterProxy;
class JobTableModel;
class QCheckBox;
class QComboBox;
class QDateEdit;
class QLineEdit;
class QTableView;
class Service;

// The page "Druck-Jobs Übersicht": the filters that decide which jobs are shown and printed
// (entry date, department, job kinds), the printing options, a search field and the job grid.
//
// The controls edit the service's operator settings directly; the polling cycle reads them at
// its next tick. The grid shows the rows of the service's last queue refresh.
class OverviewPage : public QWidget
{
    Q_OBJECT

public:
    explicit OverviewPage(Service &service, QWidget *parent = nullptr);

    // Puts the operator settings into the controls without reacting to the change (after the
    // start-up has loaded them), and applies the program family.
    void loadFromSettings();
    // Re-reads the grid rows and the department filter's entries from the service.
    void refreshFromService();

    // The job under the grid's current row: its ID (0 without a row) and note.
    int currentJobId() const;
    QString currentJobNote() const;
    void makeFirstRowCurrent();

    QTableView *grid() const { return m_grid; }
    JobTableModel *model() const { return m_model; }
    JobFilterProxy *proxy() const { return m_proxy; }

    // The picker is yellow when its date is today.
    static QColor todayColour() { return QColor(255, 255, 0); }

signals:
    void gridContextMenuRequested(const QPoint &globalPosition);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void buildFilters();
    void buildGrid();
    void updateDateColour();
    void loadDepartmentEntries();

    Service &m_service;
    QDateEdit *m_date = nullptr;
    QComboBox *m_department = nullptr;
    std::array<QCheckBox *, 8> m_kinds{};
    QCheckBox *m_withoutDocumentLink = nullptr;
    QCheckBox *m_deletePrinted = nullptr;
    QCheckBox *m_alwaysToday = nullptr;
    QLineEdit *m_search = nullptr;
    QTableView *m_grid = nullptr;
    JobTableModel *m_model = nullptr;
    JobFilterProxy *m_proxy = nullptr;
    QStringList m_departmentEntries;
};

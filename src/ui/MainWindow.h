#pragma once

#include "jobs/PrintJob.h"

#include <QMainWindow>
#include <QSet>
#include <QSystemTrayIcon>

class ErrorHelpPanel;
class FormSettingsPage;
class GeneralSettingsPage;
class JobActions;
class OverviewPage;
class QAbstractButton;
class QButtonGroup;
class QLabel;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QToolButton;
class Service;

// The service's face: menu, top bar with the operator's commands, the left bar switching the three
// pages, the protocol pane, the status bar, the tray icon with its menu, and the orderly end.
//
// The window holds no state of the run: filters and options live in the service's operator
// settings, the rows in its last refresh. Closing the window ends the program through the
// service's shutdown (settings stored, protocol saved); "Beenden" only hides it, and polling goes
// on. Without a tray host, minimising just minimises.
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    enum Page
    {
        OverviewPageIndex,
        FormSettingsPageIndex,
        GeneralSettingsPageIndex,
    };

    // `placementFile`: the INI file that keeps the window's placement (empty: not kept).
    MainWindow(Service &service, const QString &placementFile, QWidget *parent = nullptr);
    ~MainWindow() override;

    // After the service's start-up: puts the loaded settings into the controls, shows the
    // protocol pane when the protocol was switched on, fills the grid.
    void afterStart();

    // Page navigation: brings a page to the front and presses its button.
    void showPage(int page);
    int currentPage() const;

    // "Beenden" (top bar, menu, Ctrl+E): hides the window; the service goes on.
    void hideToTray();
    // "Öffnen": maximised, visible, in front.
    void openMaximized();
    // "Beenden" of the tray and grid menus: asks, then closes (which ends the program).
    void exitWithQuestion();
    // F1 / "Hilfe": the help page of the page in front.
    void showHelp();
    // The error button: the floating error-help panel.
    void showErrorPanel();

    // Where the shipped help pages are (default: "help" next to the program file).
    void setHelpFolder(const QString &folder) { m_helpFolder = folder; }

    QMenu *gridMenu() const { return m_gridMenu; }
    QMenu *trayMenu() const { return m_trayMenu; }
    QSystemTrayIcon *trayIcon() const { return m_tray; }
    OverviewPage *overview() const { return m_overview; }
    FormSettingsPage *formSettings() const { return m_formSettings; }
    GeneralSettingsPage *generalSettings() const { return m_generalSettings; }
    JobActions *actions() const { return m_actions; }
    bool hasEnded() const { return m_ended; }

    // The text of the tray notification about newly failed jobs.
    static QString failureNotificationText(const QList<PrintJob> &failed);
    static QString exitQuestion();

signals:
    // The service has shut down in order: the program may end.
    void ended();
    // A notification about newly failed jobs was given (the tray shows it when it can).
    void failureNotified(const QString &text);

protected:
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool event(QEvent *event) override;

private:
    void buildMenu();
    void buildTopBar(class QVBoxLayout *layout);
    QWidget *buildLeftBar();
    void buildStatusBar();
    void buildMenus();
    void buildTray();
    void buildProtocolPane();
    void connectService();
    void onQueueRefreshed();
    void onFailedJobCount(int count);
    void onTrayActivated(QSystemTrayIcon::ActivationReason reason);
    void updateOpenItemCaption();
    void finishEnd();
    bool windowAway() const;

    Service &m_service;
    QString m_placementFile;
    QString m_helpFolder;
    JobActions *m_actions = nullptr;

    QStackedWidget *m_pages = nullptr;
    OverviewPage *m_overview = nullptr;
    FormSettingsPage *m_formSettings = nullptr;
    GeneralSettingsPage *m_generalSettings = nullptr;
    QButtonGroup *m_pageButtons = nullptr;
    QToolButton *m_errorButton = nullptr;
    ErrorHelpPanel *m_errorPanel = nullptr;
    QPlainTextEdit *m_protocolPane = nullptr;
    bool m_protocolPaneEdited = false;
    bool m_updatingProtocolPane = false;

    QLabel *m_statusText = nullptr;

    QMenu *m_gridMenu = nullptr;
    QMenu *m_trayMenu = nullptr;
    class QAction *m_openItem = nullptr;
    QSystemTrayIcon *m_tray = nullptr;

    QSet<int> m_failedIds;
    bool m_failuresSeeded = false;
    bool m_ended = false;
    bool m_closePending = false;
    bool m_afterStartDone = false; // afterStart() ran once: a start finished later runs it again
};

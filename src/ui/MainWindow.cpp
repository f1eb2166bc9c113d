/*
 * Builds the service's main window: a top command bar, a left page switcher over a stack of three
 * pages, a protocol pane, a status bar with fixed cells, two context menus and a tray icon. Job
 * commands go through one JobActions object shared by buttons and menus. Service signals drive the
 * grid, the status text, the protocol pane, the error button and failure notifications.
 * Construction order matters because later builders connect to objects made by earlier ones.
 * Closing saves placement and pane edits and then asks the service to shut down, which ends the
 * window at once, refuses, or finishes later; hiding and minimising only send the window to the
 * tray.
 */
#include "ui/MainWindow.h"

#include "jobs/JobKind.h"
#include "jobs/OperatorCommands.h"
#include "log/ProtocolLog.h"
#include "platform/Dialogs.h"
#include "platform/ProgramVersion.h"
#include "platform/SystemNames.h"
#include "service/Service.h"
#include "ui/ErrorHelpPanel.h"
#include "ui/FormSettingsPage.h"
#include "ui/GeneralSettingsPage.h"
#include "ui/Icons.h"
#include "ui/JobActions.h"
#include "ui/JobTableModel.h"
#include "ui/OverviewPage.h"
#include "ui/WindowPlacement.h"
#include "update/HelpPages.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCloseEvent>
#include <QDir>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QStackedWidget>
#include <QStatusBar>
#include <QStatusTipEvent>
#include <QTableView>
#include <QTextCursor>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Background of the page stack, set through its palette with autofill enabled.
const QColor kPageBackground(251, 251, 251);

// The same text serves as tooltip and status tip. Status tips reach event() below, which shows
// them in the status label.
void setHint(QWidget *widget, const QString &hint)
{
    widget->setToolTip(hint);
    widget->setStatusTip(hint);
}

QFrame *separator(QWidget *parent)
{
    auto *line = new QFrame(parent);
    line->setFrameShape(QFrame::VLine);
    line->setFrameShadow(QFrame::Sunken);
    line->setFixedWidth(3);
    return line;
}

// The accessible name drops '&' mnemonic markers, so a caption "&Hilfe" is read as "Hilfe". With
// navyCaption the button gets its own font and a navy text colour.
QToolButton *topButton(const QString &name, const QString &caption, const QString &icon, QWidget *parent,
                       bool navyCaption = false)
{
    auto *button = new QToolButton(parent);
    button->setObjectName(name);
    button->setText(caption);
    button->setAccessibleName(QString(caption).remove(u'&'));
    button->setIcon(Icons::themed(icon));
    button->setIconSize(QSize(24, 24));
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setAutoRaise(true);
    if (navyCaption) {
        QFont font(QStringLiteral("Arial"));
        font.setPixelSize(13);
        button->setFont(font);
        button->setStyleSheet(QStringLiteral("QToolButton { color: navy; }"));
    }
    return button;
}

QAction *menuAction(QMenu *menu, const QString &name, const QString &caption)
{
    QAction *action = menu->addAction(caption);
    action->setObjectName(name);
    return action;
}

} // namespace

MainWindow::MainWindow(Service &service, const QString &placementFile, QWidget *parent)
    : QMainWindow(parent), m_service(service), m_placementFile(placementFile),
      m_helpFolder(HelpPages::shippedFolder(QCoreApplication::applicationDirPath()))
{
    setObjectName(QStringLiteral("FrmMain"));
    setWindowTitle(QStringLiteral("Druckservice für FastReport"));
    setWindowIcon(Icons::application());
    QFont font(QStringLiteral("Segoe UI"));
    font.setPixelSize(13);
    setFont(font);

    // Must exist before buildTopBar and buildMenus, which connect buttons and menu items to its
    // slots.
    m_actions = new JobActions(m_service, this);

    auto *central = new QWidget(this);
    central->setObjectName(QStringLiteral("panClient"));
    auto *layout = new QVBoxLayout(central);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    setCentralWidget(central);

    buildMenu();
    buildTopBar(layout);

    auto *middle = new QHBoxLayout;
    middle->setSpacing(0);
    middle->addWidget(buildLeftBar());
    m_pages = new QStackedWidget(central);
    m_pages->setObjectName(QStringLiteral("PageControlPrint"));
    m_pages->setAutoFillBackground(true);
    QPalette pagePalette = m_pages->palette();
    pagePalette.setColor(QPalette::Window, kPageBackground);
    m_pages->setPalette(pagePalette);
    // The addWidget order gives the page indices. buildLeftBar numbers its buttons 0, 1, 2 in the
    // same order, and showPage, showHelp and the currentChanged handler rely on both matching.
    m_overview = new OverviewPage(m_service, m_pages);
    m_formSettings = new FormSettingsPage(m_service, m_pages);
    m_generalSettings = new GeneralSettingsPage(m_service, m_pages);
    m_pages->addWidget(m_overview);
    m_pages->addWidget(m_formSettings);
    m_pages->addWidget(m_generalSettings);
    middle->addWidget(m_pages, 1);
    layout->addLayout(middle, 1);

    // buildStatusBar must run before connectService, which connects to m_statusText. buildMenus
    // must run before buildTray, which attaches m_trayMenu.
    buildProtocolPane();
    layout->addWidget(m_protocolPane);
    buildStatusBar();
    buildMenus();
    buildTray();

    m_errorPanel = new ErrorHelpPanel(central);

    // Keeps the left bar in step whenever the page changes by any route, not only through its
    // buttons.
    connect(m_pages, &QStackedWidget::currentChanged, this, [this](int page) {
        if (QAbstractButton *button = m_pageButtons->button(page))
            button->setChecked(true);
    });
    connect(m_overview, &OverviewPage::gridContextMenuRequested, this,
            [this](const QPoint &at) { m_gridMenu->popup(at); });
    // Any command that re-read the queue brings the overview forward. After a changing command the
    // first row also becomes current.
    connect(m_actions, &JobActions::refreshed, this, [this](bool changed) {
        showPage(OverviewPageIndex);
        if (changed)
            m_overview->makeFirstRowCurrent();
    });
    connectService();
    showPage(OverviewPageIndex);

    // Without a placement file the window opens at the default size.
    if (!m_placementFile.isEmpty())
        WindowPlacement::restore(*this, m_placementFile);
    else
        resize(WindowPlacement::kDefaultWidth, WindowPlacement::kDefaultHeight);
}

// Hides the tray icon explicitly as the window goes away.
MainWindow::~MainWindow()
{
    if (m_tray)
        m_tray->hide();
}

// "Beenden" in the file menu only hides the window to the tray. Ending the service goes through
// exitWithQuestion or a close.
void MainWindow::buildMenu()
{
    QMenu *file = menuBar()->addMenu(QStringLiteral("&Datei"));
    file->setObjectName(QStringLiteral("mnuDatei"));
    file->menuAction()->setStatusTip(QStringLiteral("Allgemeine Programmteile"));
    QAction *hide = menuAction(file, QStringLiteral("mnuBeenden"), QStringLiteral("&Beenden"));
    hide->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_E));
    hide->setStatusTip(QStringLiteral("Anwendung beenden"));
    connect(hide, &QAction::triggered, this, &MainWindow::hideToTray);

    QMenu *help = menuBar()->addMenu(QStringLiteral("&Hilfe"));
    help->setObjectName(QStringLiteral("mnuHilfe"));
    help->menuAction()->setStatusTip(QStringLiteral("Hilfethemen"));
    QAction *contents = menuAction(help, QStringLiteral("mnuHilfeInhalt"), QStringLiteral("&Hilfe"));
    contents->setShortcut(QKeySequence(Qt::Key_F1));
    // ApplicationShortcut lets F1 open help while another window of the application has focus.
    contents->setShortcutContext(Qt::ApplicationShortcut);
    contents->setStatusTip(QStringLiteral("Inhalt der Hilfe"));
    help->setDefaultAction(contents);
    connect(contents, &QAction::triggered, this, &MainWindow::showHelp);
    // The shortcuts work while the menu bar is hidden behind a box as well.
    addAction(hide);
    addAction(contents);
}

void MainWindow::buildTopBar(QVBoxLayout *layout)
{
    auto *bar = new QWidget(centralWidget());
    bar->setObjectName(QStringLiteral("panTop"));
    bar->setFixedHeight(36);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    bar->setPalette(palette);
    auto *row = new QHBoxLayout(bar);
    row->setContentsMargins(4, 2, 4, 2);
    row->setSpacing(2);

    QToolButton *refresh = topButton(QStringLiteral("btnMakeSQL"), QStringLiteral("Aktualisieren"),
                                     QStringLiteral("view-refresh"), bar);
    setHint(refresh, QStringLiteral("Anzeige der Druckjobs aktualisieren"));
    // The button's clicked(bool) is connected directly to the bool-returning command. The result
    // is discarded; errors are shown by the command itself.
    connect(refresh, &QToolButton::clicked, m_actions, &JobActions::refresh);
    QToolButton *deletePrinted =
        topButton(QStringLiteral("btnGedruckteJobsDelete"), QStringLiteral("Gedruckte Jobs löschen"),
                  QStringLiteral("edit-delete"), bar);
    setHint(deletePrinted, QStringLiteral("Alle gedruckten Jobs löschen"));
    connect(deletePrinted, &QToolButton::clicked, m_actions, &JobActions::deletePrinted);
    QToolButton *deleteFailed =
        topButton(QStringLiteral("btnFehlerJobsDelete"), QStringLiteral("Fehlerhafte Jobs löschen"),
                  QStringLiteral("edit-delete"), bar);
    setHint(deleteFailed, QStringLiteral("Alle fehlerhaften Jobs löschen"));
    connect(deleteFailed, &QToolButton::clicked, m_actions, &JobActions::deleteFailed);
    QToolButton *help = topButton(QStringLiteral("btnHilfe"), QStringLiteral("Hilfe"),
                                  QStringLiteral("help-contents"), bar, true);
    setHint(help, QStringLiteral("Online-Hilfefenster öffnen (Internet-Verbindung notwendig)"));
    connect(help, &QToolButton::clicked, this, &MainWindow::showHelp);
    // Shown or hidden by onFailedJobCount, and its caption carries the failed-job count.
    m_errorButton = topButton(QStringLiteral("btnFehler"), QStringLiteral("Fehler!"),
                              QStringLiteral("dialog-error"), bar, true);
    setHint(
        m_errorButton,
        QStringLiteral("Es sind Fehler aufgetreten. Klicken Sie hier, um mehr Informationen zu erhalten."));
    connect(m_errorButton, &QToolButton::clicked, this, &MainWindow::showErrorPanel);
    // Like the file menu item, this button hides to the tray rather than ending the service.
    QToolButton *hide = topButton(QStringLiteral("btnEnde"), QStringLiteral("Beenden"),
                                  QStringLiteral("application-exit"), bar, true);
    setHint(hide, QStringLiteral("Programm beenden"));
    connect(hide, &QToolButton::clicked, this, &MainWindow::hideToTray);

    row->addWidget(refresh);
    row->addWidget(separator(bar));
    row->addWidget(deletePrinted);
    row->addWidget(deleteFailed);
    row->addWidget(separator(bar));
    row->addWidget(help);
    row->addWidget(m_errorButton);
    row->addWidget(separator(bar));
    // The stretch pushes the hide button to the right edge.
    row->addStretch(1);
    row->addWidget(hide);
    layout->addWidget(bar);
}

QWidget *MainWindow::buildLeftBar()
{
    auto *bar = new QWidget(centralWidget());
    bar->setObjectName(QStringLiteral("panLinks"));
    bar->setFixedWidth(157);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, Qt::white);
    bar->setPalette(palette);
    auto *column = new QVBoxLayout(bar);
    column->setContentsMargins(4, 6, 4, 6);
    column->setSpacing(4);
    auto *header = new QLabel(QStringLiteral("Auswahl:"), bar);
    header->setObjectName(QStringLiteral("lblAuswahl"));
    QFont bold = header->font();
    bold.setBold(true);
    header->setFont(bold);
    column->addWidget(header);

    struct PageButton
    {
        const char *name;
        const char *caption;
        const char *icon;
    };
    // Entry order is page order; the loop gives the buttons ids 0, 1, 2.
    const PageButton buttons[] = {
        {"btnRegister_tsDruckJobsUebersicht", "Übersicht", "view-list-details"},
        {"btnRegister_tsDruckJobs", "Formular-\nEinstellungen", "document-properties"},
        {"btnRegister_tsEinstellungenAllg", "Allgemeine\nEinstellungen", "preferences-system"},
    };
    m_pageButtons = new QButtonGroup(this);
    m_pageButtons->setExclusive(true);
    int page = 0;
    for (const PageButton &entry : buttons) {
        auto *button = new QToolButton(bar);
        button->setObjectName(QString::fromLatin1(entry.name));
        // The longer captions take two lines to fit the bar; the name read out is one line.
        const QString caption = QString::fromUtf8(entry.caption);
        button->setText(caption);
        // "Formular-\nEinstellungen" is read as "Formular-Einstellungen" and
        // "Allgemeine\nEinstellungen" as "Allgemeine Einstellungen".
        button->setAccessibleName(
            QString(caption).replace(QStringLiteral("-\n"), QStringLiteral("-")).replace(u'\n', u' '));
        button->setIcon(Icons::themed(QString::fromLatin1(entry.icon)));
        button->setIconSize(QSize(24, 24));
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(true);
        button->setAutoRaise(true);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_pageButtons->addButton(button, page++);
        column->addWidget(button);
    }
    column->addStretch(1);
    // Toggled, not clicked: a screen reader's press action and the keyboard toggle the button too.
    connect(m_pageButtons, &QButtonGroup::idToggled, this, [this](int page, bool checked) {
        // The exclusive group also reports the button it unchecks, with checked false. Only the
        // newly checked one switches the page.
        if (checked)
            showPage(page);
    });
    return bar;
}

// Starts with the protocol's current text and stays hidden until afterStart applies the operator
// setting.
void MainWindow::buildProtocolPane()
{
    m_protocolPane = new QPlainTextEdit(centralWidget());
    m_protocolPane->setObjectName(QStringLiteral("MemoProt"));
    m_protocolPane->setAccessibleName(QStringLiteral("Protokoll"));
    m_protocolPane->setFixedHeight(103);
    m_protocolPane->setLineWrapMode(QPlainTextEdit::NoWrap);
    m_protocolPane->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_protocolPane->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QFont mono(QStringLiteral("Courier New"));
    mono.setStyleHint(QFont::TypeWriter);
    mono.setPixelSize(11);
    m_protocolPane->setFont(mono);
    m_protocolPane->setPlainText(m_service.protocol().text());
    m_protocolPane->hide();
    // Program writes set m_updatingProtocolPane, so only the operator's typing marks the pane as
    // edited for closeEvent.
    connect(m_protocolPane, &QPlainTextEdit::textChanged, this, [this] {
        if (!m_updatingProtocolPane)
            m_protocolPaneEdited = true;
    });
}

void MainWindow::buildStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setObjectName(QStringLiteral("StatusBar"));
    bar->setFixedHeight(22);
    bar->setSizeGripEnabled(true);
    m_statusText = new QLabel(bar);
    m_statusText->setObjectName(QStringLiteral("panStatus"));
    m_statusText->setAccessibleDescription(QStringLiteral("Status"));
    m_statusText->setAutoFillBackground(true);
    bar->addWidget(m_statusText, 1);

    // Each cell is a fixed-width framed label added permanently at the right of the status bar.
    // afterStart later finds these cells by object name.
    const auto cell = [bar](const QString &name, int width, const QString &text, const QString &accessible) {
        auto *label = new QLabel(text, bar);
        label->setObjectName(name);
        label->setFixedWidth(width);
        label->setFrameShape(QFrame::StyledPanel);
        // The name a screen reader reads is the text shown; the description says what it is.
        label->setAccessibleDescription(accessible);
        label->setAutoFillBackground(true);
        bar->addPermanentWidget(label);
        return label;
    };
    QLabel *version = cell(QStringLiteral("panVers"), 80, m_service.config().programVersion,
                           QStringLiteral("Programm-Version"));
    setHint(version, QStringLiteral("Programm-Version"));
    cell(QStringLiteral("panDatabase"), 150, QString(), QStringLiteral("Datenbank"));
    // Lock-key states are not offered by the toolkit on every platform; the cells name the keys.
    for (QLabel *key :
         {cell(QStringLiteral("panNum"), 30, QStringLiteral("Num"), QStringLiteral("Num")),
          cell(QStringLiteral("panScroll"), 40, QStringLiteral("Scroll"), QStringLiteral("Scroll")),
          cell(QStringLiteral("panUmsch"), 50, QStringLiteral("Umsch"), QStringLiteral("Umsch"))})
        key->setEnabled(false);
    // Filled with the system user name in afterStart.
    cell(QStringLiteral("panUser"), 40, QString(), QStringLiteral("Benutzer"));
}

// The grid menu's job items act on the overview's current job. "Beenden" in both menus asks first
// and then closes, unlike the top bar and file menu, which only hide.
void MainWindow::buildMenus()
{
    m_gridMenu = new QMenu(this);
    m_gridMenu->setObjectName(QStringLiteral("PopupMenu1"));
    m_openItem = menuAction(m_gridMenu, QStringLiteral("popAppOpen"), QStringLiteral("Öffnen"));
    connect(m_openItem, &QAction::triggered, this, &MainWindow::openMaximized);
    m_gridMenu->addSeparator();
    connect(menuAction(m_gridMenu, QStringLiteral("popAnzeigeAktualisieren"),
                       QStringLiteral("Anzeige aktualisieren")),
            &QAction::triggered, m_actions, &JobActions::refresh);
    connect(menuAction(m_gridMenu, QStringLiteral("popGedruckteJobsLoeschen"),
                       QStringLiteral("Gedruckte Jobs löschen")),
            &QAction::triggered, m_actions, &JobActions::deletePrinted);
    connect(menuAction(m_gridMenu, QStringLiteral("popFehlerhafteJobsLoeschen"),
                       QStringLiteral("Fehlerhafte Jobs löschen")),
            &QAction::triggered, m_actions, &JobActions::deleteFailed);
    m_gridMenu->addSeparator();
    connect(menuAction(m_gridMenu, QStringLiteral("popJobNochmalDrucken"),
                       QStringLiteral("Diesen Job nochmal drucken")),
            &QAction::triggered, this, [this] { m_actions->reprint(m_overview->currentJobId()); });
    connect(menuAction(m_gridMenu, QStringLiteral("popJobLoeschen"), QStringLiteral("Diesen Job löschen")),
            &QAction::triggered, this, [this] { m_actions->deleteJob(m_overview->currentJobId()); });
    connect(menuAction(m_gridMenu, QStringLiteral("popHinweisAnzeigen"),
                       QStringLiteral("Hinweis zu diesem Job anzeigen")),
            &QAction::triggered, this, [this] { m_actions->showNote(m_overview->currentJobNote()); });
    m_gridMenu->addSeparator();
    connect(menuAction(m_gridMenu, QStringLiteral("popBeenden"), QStringLiteral("Beenden")),
            &QAction::triggered, this, &MainWindow::exitWithQuestion);
    // The "Öffnen" caption is recomputed from the program version each time either menu opens.
    connect(m_gridMenu, &QMenu::aboutToShow, this, &MainWindow::updateOpenItemCaption);

    m_trayMenu = new QMenu(this);
    m_trayMenu->setObjectName(QStringLiteral("PopupMenu2"));
    connect(menuAction(m_trayMenu, QStringLiteral("trayOeffnen"), QStringLiteral("Öffnen")),
            &QAction::triggered, this, &MainWindow::openMaximized);
    m_trayMenu->addSeparator();
    connect(menuAction(m_trayMenu, QStringLiteral("trayGedruckteJobsLoeschen"),
                       QStringLiteral("Gedruckte Jobs löschen")),
            &QAction::triggered, m_actions, &JobActions::deletePrinted);
    connect(menuAction(m_trayMenu, QStringLiteral("trayFehlerhafteJobsLoeschen"),
                       QStringLiteral("Fehlerhafte Jobs löschen")),
            &QAction::triggered, m_actions, &JobActions::deleteFailed);
    m_trayMenu->addSeparator();
    connect(menuAction(m_trayMenu, QStringLiteral("trayBeenden"), QStringLiteral("Beenden")),
            &QAction::triggered, this, &MainWindow::exitWithQuestion);
    connect(m_trayMenu, &QMenu::aboutToShow, this, &MainWindow::updateOpenItemCaption);
}

void MainWindow::buildTray()
{
    m_tray = new QSystemTrayIcon(Icons::application(), this);
    m_tray->setObjectName(QStringLiteral("TrayIcon"));
    m_tray->setToolTip(applicationTitle());
    m_tray->setContextMenu(m_trayMenu);
    connect(m_tray, &QSystemTrayIcon::activated, this, &MainWindow::onTrayActivated);
    // Clicking a failure balloon restores the window, shows the overview and opens the error
    // panel.
    connect(m_tray, &QSystemTrayIcon::messageClicked, this, [this] {
        showNormal();
        raise();
        activateWindow();
        showPage(OverviewPageIndex);
        showErrorPanel();
    });
    m_tray->show();
}

void MainWindow::connectService()
{
    connect(&m_service, &Service::queueRefreshed, this, &MainWindow::onQueueRefreshed);
    connect(&m_service, &Service::failedJobCountChanged, this, &MainWindow::onFailedJobCount);
    connect(&m_service, &Service::statusTextChanged, m_statusText, &QLabel::setText);
    // New protocol lines go in at the top, so the newest is first. A newline follows the entry
    // only when the pane already has text, so the first line leaves no empty line below it.
    connect(&m_service, &Service::protocolLineAdded, this, [this](const QString &entry) {
        m_updatingProtocolPane = true;
        QTextCursor cursor(m_protocolPane->document());
        cursor.movePosition(QTextCursor::Start);
        cursor.insertText(m_protocolPane->document()->isEmpty() ? entry : entry + u'\n');
        m_updatingProtocolPane = false;
    });
    // After the protocol's content is replaced, the pane matches it, so earlier edits no longer
    // count.
    connect(&m_service.protocol(), &ProtocolLog::contentReplaced, this, [this] {
        m_updatingProtocolPane = true;
        m_protocolPane->setPlainText(m_service.protocol().text());
        m_updatingProtocolPane = false;
        m_protocolPaneEdited = false;
    });
    // A database that was not there at start: the rest of the start-up (settings, departments,
    // the first refresh) follows later, and the window takes its values then.
    connect(&m_service, &Service::waitingForDatabaseChanged, this, [this](bool waiting) {
        m_statusText->setText(waiting ? QStringLiteral("Warte auf die Datenbank …") : QString());
    });
    // A start-up that finishes later re-runs afterStart, but only once afterStart has already run,
    // so the window takes the settings that arrived late.
    connect(&m_service, &Service::startupFinished, this, [this](bool ok) {
        if (ok && m_afterStartDone)
            afterStart();
    });
    // Ends the window only if a close was deferred earlier. The pending flag is cleared either
    // way, so after a failed end the operator must close again.
    connect(&m_service, &Service::shutdownFinished, this, [this](bool ok) {
        if (ok && m_closePending)
            finishEnd();
        m_closePending = false;
    });
}

// Fills the status cells, loads both settings pages and the protocol pane's visibility, and then
// takes over the queue.
void MainWindow::afterStart()
{
    const StartupConfig &config = m_service.config();
    if (auto *version = findChild<QLabel *>(QStringLiteral("panVers")))
        version->setText(config.programVersion);
    if (auto *database = findChild<QLabel *>(QStringLiteral("panDatabase"))) {
        database->setText(config.databaseDisplayName);
        setHint(database, QStringLiteral("Verwendete Datenbank. Konfigurationsdatei: ") + config.iniFile);
        // Any database name containing "test" in any case, e.g. "Kunde_Test", gets a yellow cell
        // as a warning.
        if (config.databaseDisplayName.toUpper().contains(QStringLiteral("TEST"))) {
            QPalette palette = database->palette();
            palette.setColor(QPalette::Window, Qt::yellow);
            database->setPalette(palette);
        }
    }
    if (auto *user = findChild<QLabel *>(QStringLiteral("panUser")))
        user->setText(SystemNames::fromSystem().userName);

    m_overview->loadFromSettings();
    m_generalSettings->loadFromSettings();
    m_protocolPane->setVisible(m_service.operatorSettings().protocolEnabled);
    // Also seeds the set of failed IDs, so failures already present at this point raise no
    // notification.
    onQueueRefreshed();
    showPage(OverviewPageIndex);
    if (m_service.waitingForDatabase())
        m_statusText->setText(QStringLiteral("Warte auf die Datenbank …"));
    m_afterStartDone = true;
}

// Out-of-range pages are ignored. Checking the button re-enters showPage through idToggled, but
// the second pass changes nothing: the index is already set and the button already checked, so the
// recursion stops.
void MainWindow::showPage(int page)
{
    if (page < 0 || page >= m_pages->count())
        return;
    m_pages->setCurrentIndex(page);
    if (QAbstractButton *button = m_pageButtons->button(page))
        button->setChecked(true);
}

int MainWindow::currentPage() const
{
    return m_pages->currentIndex();
}

void MainWindow::hideToTray()
{
    hide();
}

void MainWindow::openMaximized()
{
    showMaximized();
    raise();
    activateWindow();
}

QString MainWindow::exitQuestion()
{
    return QStringLiteral(
        "Spoolex wirklich beenden?\nEs werden dann u.U. keine Ausdrucke mehr möglich sein!");
}

// The default answer is No, so Enter alone does not end the service.
void MainWindow::exitWithQuestion()
{
    const DialogButton answer = m_service.dialogs().showMessage(
        MessageKind::Confirmation, exitQuestion(), DialogButton::Yes | DialogButton::No, DialogButton::No);
    if (answer == DialogButton::Yes)
        close();
}

// Opens the help topic for the current page. An unknown page opens nothing.
void MainWindow::showHelp()
{
    HelpPages::Page page = HelpPages::Page::Overview;
    switch (currentPage()) {
    case OverviewPageIndex:
        page = HelpPages::Page::Overview;
        break;
    case FormSettingsPageIndex:
        page = HelpPages::Page::FormSettings;
        break;
    case GeneralSettingsPageIndex:
        page = HelpPages::Page::GeneralSettings;
        break;
    default:
        return;
    }
    HelpPages::open(HelpPages::address(HelpPages::configuredBase(m_service.config().iniPath), m_helpFolder,
                                       HelpPages::title(page)));
}

void MainWindow::showErrorPanel()
{
    m_errorPanel->showAtTop();
}

void MainWindow::updateOpenItemCaption()
{
    m_openItem->setText(OperatorCommands::openItemCaption(m_service.config().programVersion));
}

// Three failed jobs give the caption and spoken name "3 Fehler!". A count of zero or less hides
// the button.
void MainWindow::onFailedJobCount(int count)
{
    if (count <= 0) {
        m_errorButton->setText(QString());
        m_errorButton->setAccessibleName(QStringLiteral("Fehler"));
        m_errorButton->hide();
        return;
    }
    const QString caption = QString::number(count) + QStringLiteral(" Fehler!");
    m_errorButton->setText(caption);
    m_errorButton->setAccessibleName(caption);
    m_errorButton->show();
}

// One failed job is named with its ID, kind name and number, plus its note when it has one.
// Several are only counted, e.g. "4 Druckjobs sind fehlgeschlagen.".
QString MainWindow::failureNotificationText(const QList<PrintJob> &failed)
{
    if (failed.size() == 1) {
        const PrintJob &job = failed.first();
        QString text = QStringLiteral("Der Druckjob %1 (%2, Job-Nummer %3) ist fehlgeschlagen.")
                           .arg(job.id)
                           .arg(JobTableModel::kindText(job.kind), QString::number(job.number));
        if (!job.note.isEmpty())
            text += u'\n' + job.note;
        return text;
    }
    return QStringLiteral("%1 Druckjobs sind fehlgeschlagen.").arg(failed.size());
}

// True when hidden to the tray or minimised; it decides both failure notification and tray
// double-click.
bool MainWindow::windowAway() const
{
    return !isVisible() || isMinimized();
}

// Keeps the set of currently failed IDs and reports only new ones. With {4} before and {4, 7} now,
// only job 7 is fresh. An ID that stops failing leaves the set, so a later failure notifies again.
void MainWindow::onQueueRefreshed()
{
    m_overview->refreshFromService();

    QSet<int> failedNow;
    QList<PrintJob> fresh;
    for (const PrintJob &job : m_service.jobs()) {
        if (job.status != JobStatus::Failed)
            continue;
        failedNow.insert(job.id);
        if (!m_failedIds.contains(job.id))
            fresh.append(job);
    }
    m_failedIds = failedNow;
    // Failures present at start, or seen while the window was open, are no news.
    const bool notify = m_failuresSeeded && !fresh.isEmpty() && windowAway();
    // The first call only seeds the set and never notifies.
    m_failuresSeeded = true;
    if (!notify)
        return;
    const QString text =
        failureNotificationText(fresh) + QStringLiteral("\nKlicken Sie hier für die Übersicht.");
    // Emitted whenever a notification is due, even when the tray cannot show balloons.
    emit failureNotified(text);
    // The balloon is shown for 15000 ms, and only with a visible tray icon on a platform that
    // supports messages.
    if (m_tray->isVisible() && QSystemTrayIcon::supportsMessages())
        m_tray->showMessage(QStringLiteral("Spoolex: Druckfehler"), text, QSystemTrayIcon::Warning, 15000);
}

void MainWindow::onTrayActivated(QSystemTrayIcon::ActivationReason reason)
{
    // Only a double-click acts. A window that is already shown and not minimised is left as it is.
    if (reason != QSystemTrayIcon::DoubleClick)
        return;
    if (!windowAway())
        return;
    showNormal();
    raise();
    activateWindow();
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    // After finishEnd every further close is accepted without saving or shutting down again.
    if (m_ended) {
        event->accept();
        return;
    }
    if (!m_placementFile.isEmpty())
        WindowPlacement::save(*this, m_placementFile);
    // Text the operator typed into the protocol pane belongs to the protocol.
    if (m_protocolPaneEdited) {
        m_updatingProtocolPane = true;
        m_service.protocol().setText(m_protocolPane->toPlainText());
        m_updatingProtocolPane = false;
        m_protocolPaneEdited = false;
    }
    // Placement and pane edits are saved before this call, so they persist even when the shutdown
    // fails or is deferred.
    switch (m_service.shutdown()) {
    case Service::ShutdownResult::Done:
        event->accept();
        finishEnd();
        return;
    case Service::ShutdownResult::Failed:
        // The operator was told; the window stays and the service goes on.
        event->ignore();
        return;
    case Service::ShutdownResult::Deferred:
        // A cycle is in progress (a box of it is open): the end follows when it has finished.
        m_closePending = true;
        event->ignore();
        return;
    }
}

void MainWindow::finishEnd()
{
    // Set before hiding, so any close event that follows is simply accepted.
    m_ended = true;
    m_tray->hide();
    hide();
    emit ended();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Only applies when a tray icon is available and shown; otherwise a minimised window would
    // have no way back.
    if (event->type() == QEvent::WindowStateChange && isMinimized() &&
        QSystemTrayIcon::isSystemTrayAvailable() && m_tray->isVisible()) {
        // Minimised means away to the tray: no taskbar entry, only the icon.
        QTimer::singleShot(0, this, [this] {
            // The hide is deferred until the state change has been processed. The window is
            // checked again because it may have been restored in the meantime.
            if (isMinimized())
                hide();
        });
    }
}

void MainWindow::resizeEvent(QResizeEvent *event)
{
    QMainWindow::resizeEvent(event);
    const QSize outer = frameGeometry().size();
    // Shows the outer frame size, e.g. "1024 x 768", until the next status text replaces it.
    m_statusText->setText(QStringLiteral("%1 x %2").arg(outer.width()).arg(outer.height()));
}

bool MainWindow::event(QEvent *event)
{
    if (event->type() == QEvent::StatusTip) {
        const QString tip = static_cast<QStatusTipEvent *>(event)->tip();
        // Empty tips, sent when the pointer leaves a widget, are ignored, so the last hint stays
        // visible.
        if (!tip.isEmpty()) {
            m_statusText->setText(tip);
            QPalette palette = m_statusText->palette();
            palette.setColor(QPalette::Window, palette.color(QPalette::Button));
            m_statusText->setPalette(palette);
        }
        // Consuming the event keeps QMainWindow from also showing the tip as a temporary status
        // bar message.
        return true;
    }
    return QMainWindow::event(event);
}

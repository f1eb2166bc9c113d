/*
 * Drives the main window through its named widgets, menus and actions against a live service
 * fixture on a test MariaDB. The tests check captions, filters, grid contents, queue actions,
 * dialogs, closing, window placement, tray behaviour and help addresses. Each test opens the
 * window through open(), usually via OPEN. open() sets up the fixture with optional ini text and
 * departments, pins the fixture clock to kToday, builds the window before starting the service,
 * stops the polling timer and shows the window. cleanup() destroys the window after each test,
 * polling runs only through explicit tick() calls or the refresh button, and dialog answers come
 * from the fixture's scripted dialogs, so no result depends on timing.
 */
#include "jobs/ServiceFixture.h"

#include "platform/IniFile.h"
#include "ui/ErrorHelpPanel.h"
#include "ui/JobActions.h"
#include "ui/JobTableModel.h"
#include "ui/MainWindow.h"
#include "ui/OverviewPage.h"
#include "ui/WindowPlacement.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QDateEdit>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QStatusTipEvent>
#include <QTableView>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

namespace {

// Fixed moment that every inserted job and the fixture clock are measured from; the date filter
// starts on this date, so jobs entered at kToday pass it while one entered ten days earlier does
// not until the date is moved back.
const QDateTime kToday(QDate(2018, 12, 24), QTime(9, 0));

// The grid's job IDs from top to bottom, as the operator sees them.
QList<int> gridIds(const MainWindow &window)
{
    QList<int> ids;
    // Reads JobIdRole from column 0 of each row through the view's model, so the list follows
    // whatever order and filtering the grid applies rather than insertion order.
    const QAbstractItemModel *model = window.overview()->grid()->model();
    for (int row = 0; row < model->rowCount(); ++row)
        ids.append(model->index(row, 0).data(JobTableModel::JobIdRole).toInt());
    return ids;
}

QStringList menuCaptions(const QMenu *menu)
{
    // Separators become "-" so an expected list shows the menu's structure; captions keep any '&'
    // mnemonic markers exactly as stored.
    QStringList captions;
    for (const QAction *action : menu->actions())
        captions.append(action->isSeparator() ? QStringLiteral("-") : action->text());
    return captions;
}

} // namespace

// The main window on the test MariaDB: the controls as the operator uses them, found by their
// object names, drive the real service.
class TestMainWindow : public QObject
{
    Q_OBJECT

private slots:
    // Runs once before all tests, so the PATH change and the recording script hold for every test
    // function.
    void initTestCase();
    // Runs after each test function and after each data row, so every row opens a new window.
    void cleanup();

    void namesAndCaptions();
    void menus();
    void statusBar();
    void filtersChangeQuery_data();
    void filtersChangeQuery();
    void dateColour();
    void programFamilyHidesInspectionSlips();
    void gridTextsAndColours();
    void selectionAndScrollKeptOverRefresh();
    void actions_data();
    void actions();
    void noteBox_data();
    void noteBox();
    void errorButtonAndPanel();
    void errorButtonBeforeFirstCount();
    void hideKeepsPolling();
    void closeStoresSettingsAndProtocol();
    void closeFailsWhenProtocolCannotBeWritten();
    void exitQuestion_data();
    void exitQuestion();
    void minimiseWithoutTray();
    void placementRestored();
    void trayNotificationOnNewFailures();
    void help_data();
    void help();

private:
    // Starts the service with `ini` and the departments, then opens the window on it.
    bool open(const QByteArray &ini = {}, const QStringList &departments = {QStringLiteral("LAGER")},
              bool mustStart = true);
    // The placement file lives in the fixture's folder but apart from the service ini, so geometry
    // and operator settings are stored in different files.
    QString placementFile() const { return m_f.folder() + QStringLiteral("/Druckservice"); }
    template <typename T> T *child(const char *name) const
    {
        // Returns null when no window is open, so a test whose open() failed gets a null pointer
        // rather than a crash; findChild searches the whole object tree, which also finds QActions
        // by their object names.
        return m_window ? m_window->findChild<T *>(QLatin1String(name)) : nullptr;
    }

    // Declared before m_window, so at destruction the window goes first and the fixture with its
    // service afterwards.
    ServiceFixture m_f;
    std::unique_ptr<MainWindow> m_window;
    // File the recording opener writes the address into; help() deletes it before each check and
    // waits for it to reappear.
    QString m_xdgOpenLog;
    // Holds the recording opener script; the folder and script are removed when the test object is
    // destroyed.
    QTemporaryDir m_bin;
};

void TestMainWindow::initTestCase()
{
    // Publishes the test settings to the process environment before any service or window code
    // could read them.
    TestEnv::exportToEnvironment();
    // A stand-in for the desktop's opener, first on PATH: records the address it is given.
    m_xdgOpenLog = m_bin.filePath(QStringLiteral("xdg-open.log"));
    QFile script(m_bin.filePath(QStringLiteral("xdg-open")));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes its first argument to a .tmp file and then renames it, so the log appears
    // only once it is complete; help() waits for the log to exist and then reads it, which would
    // race with a direct write.
    script.write("#!/bin/sh\nprintf '%s\\n' \"$1\" > \"" + m_xdgOpenLog.toUtf8() + ".tmp\"\nmv \"" +
                 m_xdgOpenLog.toUtf8() + ".tmp\" \"" + m_xdgOpenLog.toUtf8() + "\"\n");
    script.close();
    // Without the owner's execute bit the shell cannot run the script; setPermissions sets exactly
    // these three bits.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Prepending puts this folder ahead of the system directories, so a lookup of xdg-open finds
    // the recording script first.
    qputenv("PATH", m_bin.path().toUtf8() + ':' + qgetenv("PATH"));
}

void TestMainWindow::cleanup()
{
    // Destroys only the window; the fixture is set up again by the next open(), which gives it a
    // fresh folder.
    m_window.reset();
}

bool TestMainWindow::open(const QByteArray &ini, const QStringList &departments, bool mustStart)
{
    QString why;
    // A failing set-up prints its reason and returns false, so QVERIFY(open(...)) fails with that
    // reason in the log.
    if (!m_f.setUp(&why, ini)) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    // Departments are added before the window is built; filtersChangeQuery later looks up
    // "VERSAND" in the department combo box and fails if the name is missing.
    for (const QString &department : departments)
        m_f.addDepartment(department);
    // The clock is set before the window exists; dateColour relies on the date edit starting on
    // kToday.
    m_f.clock().set(kToday);
    // As the program does it: the window exists while the service starts.
    m_window = std::make_unique<MainWindow>(m_f.service(), placementFile());
    // With mustStart false a failed start still yields an open window, which
    // closeFailsWhenProtocolCannotBeWritten needs; the scripted dialog texts are joined with '|'
    // for the warning.
    if (!m_f.service().start() && mustStart) {
        qWarning("start failed: %s", qPrintable(m_f.dialogs().messageTexts().join(u'|')));
        return false;
    }
    // Ticks come from the tests, not from the timer.
    m_f.service().timer().stop();
    // afterStart runs once the start has been tried, then the window is shown;
    // qWaitForWindowExposed returns only when the window is exposed, so later visibility and
    // geometry checks are stable.
    m_window->afterStart();
    m_window->show();
    return QTest::qWaitForWindowExposed(m_window.get());
}

// Skips the test when no MariaDB is available, then fails it when open() fails; do/while(false)
// makes the macro one statement, and since QVERIFY returns from the enclosing function it must be
// used in the test body itself.
#define OPEN(ini)                                                                                            \
    do {                                                                                                     \
        SPOOLEX_NEED_MARIADB();                                                                              \
        QVERIFY(open(ini));                                                                                  \
    } while (false)

void TestMainWindow::namesAndCaptions()
{
    OPEN({});
    // Object name -> accessible name (the caption, or a German name for controls without one).
    const QList<QPair<const char *, QString>> controls{
        {"btnMakeSQL", "Aktualisieren"},
        {"btnGedruckteJobsDelete", "Gedruckte Jobs löschen"},
        {"btnFehlerJobsDelete", "Fehlerhafte Jobs löschen"},
        {"btnHilfe", "Hilfe"},
        {"btnEnde", "Beenden"},
        {"btnRegister_tsDruckJobsUebersicht", "Übersicht"},
        {"btnRegister_tsDruckJobs", "Formular-Einstellungen"},
        {"btnRegister_tsEinstellungenAllg", "Allgemeine Einstellungen"},
        {"DatumVon", "Anzeige ab (Eingangsdatum):"},
        {"cboDruckFilterAbteilung", "Abteilung:"},
        {"checkBoxLieferschein", "Lieferscheine"},
        {"checkBoxLadeliste", "Ladelisten"},
        {"checkBoxRueckschein", "Rückscheine"},
        {"checkBoxLadeschein", "Fahrzeug-Ladescheine"},
        {"checkBoxPackzettel", "Packzettel"},
        {"checkBoxPruefzettel", "Prüfzettel"},
        {"checkBoxEtiketten", "Barcode-Etiketten"},
        {"checkBoxQrEtiketten", "QR-Ccode-Etiketten"},
        {"checkBoxPruefzettelOhneDokVerkn", "Ohne Dok.verknüpfung"},
        {"chkDruckJobDelete", "Druckjob nach drucken löschen"},
        {"chkImmerHeutigesDatum", "Anzeige ab: Immer heutiges Datum beim öffnen des Forumulars"},
        {"editSuche", "Suchen"},
        {"grdMain", "Druck-Jobs"},
        {"MemoProt", "Protokoll"},
        {"tsDruckJobsUebersicht", "Druck-Jobs Übersicht"},
        {"tsDruckJobs", "Formular-Einstellungen"},
        {"tsEinstellungenAllg", "Allgemeine Einstellungen"},
        {"panFehlerHinweis", "Fehler sind aufgetreten!"},
        {"btnFehlerHinweisSchliessen", "Fehlerhinweis schließen"},
    };
    // QVERIFY2 reports the object name, so a missing control is named in the failure rather than
    // crashing on a null pointer.
    for (const auto &[name, accessible] : controls) {
        QWidget *widget = child<QWidget>(name);
        QVERIFY2(widget, name);
        QCOMPARE(widget->accessibleName(), accessible);
    }
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Druckservice für FastReport"));
    QCOMPARE(m_window->objectName(), QStringLiteral("FrmMain"));
    // Without a stored placement: the designed client size.
    QCOMPARE(m_window->size(), QSize(1407, 832));
    // Hints of the top bar and the options.
    QCOMPARE(child<QWidget>("btnHilfe")->toolTip(),
             QStringLiteral("Online-Hilfefenster öffnen (Internet-Verbindung notwendig)"));
    QCOMPARE(child<QWidget>("btnEnde")->toolTip(), QStringLiteral("Programm beenden"));
    QCOMPARE(child<QWidget>("DatumVon")->toolTip(),
             QStringLiteral("Termin-Datum (mit Doppelklick aktuelles Datum)"));
    QCOMPARE(child<QWidget>("chkImmerHeutigesDatum")->toolTip(),
             QStringLiteral("Beim öffnen des Formulars wird immer heutiges Datum voreingestellt"));

    // Page buttons: one group, exactly one pressed, switching the pages.
    auto *pages = child<QStackedWidget>("PageControlPrint");
    // The overview is the first page shown, and its page button starts out pressed.
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsDruckJobsUebersicht"));
    QVERIFY(child<QToolButton>("btnRegister_tsDruckJobsUebersicht")->isChecked());
    // Clicking another page button must release the overview button, which shows the buttons act
    // as one exclusive group.
    child<QToolButton>("btnRegister_tsEinstellungenAllg")->click();
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsEinstellungenAllg"));
    QVERIFY(!child<QToolButton>("btnRegister_tsDruckJobsUebersicht")->isChecked());
    // A button pressed without a click (a screen reader's action, the keyboard) switches as well.
    child<QToolButton>("btnRegister_tsDruckJobs")->setChecked(true);
    QCOMPARE(pages->currentWidget()->objectName(), QStringLiteral("tsDruckJobs"));
    // Returns to the general settings so that the following showPage call produces a visible
    // change of both page and button.
    child<QToolButton>("btnRegister_tsEinstellungenAllg")->click();
    // Another part of the program bringing a page to the front presses its button.
    m_window->showPage(MainWindow::FormSettingsPageIndex);
    QVERIFY(child<QToolButton>("btnRegister_tsDruckJobs")->isChecked());
    QVERIFY(!child<QToolButton>("btnRegister_tsEinstellungenAllg")->isChecked());
    // The protocol pane is hidden while the protocol is off.
    QVERIFY(!child<QWidget>("MemoProt")->isVisible());
}

void TestMainWindow::menus()
{
    OPEN({});
    // The menu bar must hold exactly two top-level menus, each with a single item.
    const QList<QAction *> top = m_window->menuBar()->actions();
    QCOMPARE(top.size(), 2);
    QCOMPARE(top.at(0)->text(), QStringLiteral("&Datei"));
    QCOMPARE(top.at(1)->text(), QStringLiteral("&Hilfe"));
    QCOMPARE(menuCaptions(top.at(0)->menu()), QStringList{QStringLiteral("&Beenden")});
    QCOMPARE(menuCaptions(top.at(1)->menu()), QStringList{QStringLiteral("&Hilfe")});
    QCOMPARE(child<QAction>("mnuBeenden")->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_E));
    QCOMPARE(child<QAction>("mnuHilfeInhalt")->shortcut(), QKeySequence(Qt::Key_F1));
    QCOMPARE(child<QAction>("mnuHilfeInhalt")->statusTip(), QStringLiteral("Inhalt der Hilfe"));

    // Expected caption of the open item: fixed text, four spaces, and the configured program
    // version in parentheses.
    const QString open = QStringLiteral("Spoolex öffnen    (") + m_f.service().config().programVersion + u')';
    QCOMPARE(menuCaptions(m_window->gridMenu()),
             (QStringList{"Öffnen", "-", "Anzeige aktualisieren", "Gedruckte Jobs löschen",
                          "Fehlerhafte Jobs löschen", "-", "Diesen Job nochmal drucken", "Diesen Job löschen",
                          "Hinweis zu diesem Job anzeigen", "-", "Beenden"}));
    // Opening either menu sets the open item's caption with the version.
    emit m_window->trayMenu()->aboutToShow();
    // The tray menu's signal changes the grid menu's first item, so both menus' open items are
    // updated together.
    QCOMPARE(m_window->gridMenu()->actions().first()->text(), open);
    QCOMPARE(menuCaptions(m_window->trayMenu()), (QStringList{"Öffnen", "-", "Gedruckte Jobs löschen",
                                                              "Fehlerhafte Jobs löschen", "-", "Beenden"}));
    QCOMPARE(m_window->trayIcon()->toolTip(), QStringLiteral("MERIDAN Druckservice für FastReport"));
}

void TestMainWindow::statusBar()
{
    OPEN({});
    // The version label shows the configured program version unchanged.
    QCOMPARE(child<QLabel>("panVers")->text(), m_f.service().config().programVersion);
    QCOMPARE(child<QLabel>("panVers")->toolTip(), QStringLiteral("Programm-Version"));
    auto *database = child<QLabel>("panDatabase");
    // The display name is the test data source "SpoolexTest".
    QCOMPARE(database->text(), TestEnv::value("SPOOLEX_TEST_DSN"));
    QVERIFY(database->text().contains(QStringLiteral("test"), Qt::CaseInsensitive));
    QVERIFY(database->toolTip().startsWith(QStringLiteral("Verwendete Datenbank. Konfigurationsdatei: ")));
    // "Test" in any case colours the field yellow.
    QCOMPARE(database->palette().color(QPalette::Window), QColor(Qt::yellow));
    // Both fields keep fixed widths.
    QCOMPARE(child<QLabel>("panVers")->width(), 80);
    QCOMPARE(database->width(), 150);

    m_window->resize(1200, 700);
    // QTRY_COMPARE polls because the size reaches the status field through resize events;
    // frameGeometry includes the window frame, so the field shows the outer size.
    QTRY_COMPARE(child<QLabel>("panStatus")->text(), QStringLiteral("%1 x %2")
                                                         .arg(m_window->frameGeometry().width())
                                                         .arg(m_window->frameGeometry().height()));
    // A hint replaces the size.
    QStatusTipEvent tip(QStringLiteral("Programm beenden"));
    QCoreApplication::sendEvent(m_window.get(), &tip);
    // The status tip text replaces the size immediately, without waiting for the event loop.
    QCOMPARE(child<QLabel>("panStatus")->text(), QStringLiteral("Programm beenden"));
}

void TestMainWindow::filtersChangeQuery_data()
{
    QTest::addColumn<QStringList>("steps");
    // Each row lists steps as "name:value" strings, applied in order before one refresh.
    QTest::addColumn<QList<int>>("expected"); // indexes into the inserted jobs, grid order
    // Jobs: 0 kind 1 LAGER today; 1 kind 7 VERSAND today; 2 kind 1 VERSAND 10 days ago;
    // 3 kind 9 without department and entry date.
    QTest::newRow("defaults: delivery notes from today") << QStringList{} << QList<int>{0};
    // Ticking the label box adds kind 7, so job 1 joins job 0.
    QTest::newRow("labels ticked") << QStringList{"tick:checkBoxEtiketten"} << QList<int>{0, 1};
    QTest::newRow("department VERSAND")
        << QStringList{"tick:checkBoxEtiketten", "department:VERSAND"} << QList<int>{1};
    // The empty value makes findText pick the empty combo entry, which removes the department
    // condition again and leaves job 0.
    QTest::newRow("empty department entry: all")
        << QStringList{"department:VERSAND", "department:"} << QList<int>{0};
    // Moving the date back 20 days includes job 2, entered 10 days ago, and it comes first, so the
    // grid shows older entries before newer ones.
    QTest::newRow("date 20 days back") << QStringList{"daysBack:20"} << QList<int>{2, 0};
    // Together with the default Lieferschein, seven ticks make all eight kinds; job 3, of kind 9
    // and without an entry date, then shows, so this case drops the kind condition altogether.
    QTest::newRow("all eight kinds: any PRINTART")
        << QStringList{"tick:checkBoxLadeliste",  "tick:checkBoxRueckschein", "tick:checkBoxLadeschein",
                       "tick:checkBoxPackzettel", "tick:checkBoxPruefzettel", "tick:checkBoxEtiketten",
                       "tick:checkBoxQrEtiketten"}
        << QList<int>{3, 0, 1};
    // Unticking the only default kind leaves no kind selected, and the grid is empty.
    QTest::newRow("no kind: empty grid") << QStringList{"untick:checkBoxLieferschein"} << QList<int>{};
}

void TestMainWindow::filtersChangeQuery()
{
    QFETCH(QStringList, steps);
    QFETCH(QList<int>, expected);
    SPOOLEX_NEED_MARIADB();
    // VERSAND is needed as a second department for the department rows.
    QVERIFY(open({}, {QStringLiteral("LAGER"), QStringLiteral("VERSAND")}));
    // Holds the IDs insertJob returns; the expected indexes are mapped to these IDs below.
    const QList<int> jobs{
        m_f.insertJob({1, "LAGER", 1, 1, kToday}),
        m_f.insertJob({1, "VERSAND", 2, 7, kToday.addSecs(60)}),
        m_f.insertJob({1, "VERSAND", 3, 1, kToday.addDays(-10)}),
        m_f.insertJob({1, "", 4, 9}),
    };
    for (const QString &step : steps) {
        // The name is the text before the first colon; section(u':', 1) returns everything after
        // it, so "department:" gives an empty value.
        const QString name = step.section(u':', 0, 0);
        const QString value = step.section(u':', 1);
        if (name == QLatin1String("tick") || name == QLatin1String("untick")) {
            // The value is a QString, so findChild is called directly instead of child<>, which
            // takes a C string.
            auto *box = m_window->findChild<QCheckBox *>(value);
            QVERIFY2(box, qPrintable(value));
            box->setChecked(name == QLatin1String("tick"));
        } else if (name == QLatin1String("department")) {
            auto *combo = child<QComboBox>("cboDruckFilterAbteilung");
            const int index = combo->findText(value);
            QVERIFY2(index >= 0, qPrintable(value));
            combo->setCurrentIndex(index);
        } else if (name == QLatin1String("daysBack")) {
            auto *date = child<QDateEdit>("DatumVon");
            // Moves back from the date currently shown, which starts on kToday.
            date->setDate(date->date().addDays(-value.toInt()));
        }
    }
    // The filters take effect with the next query, here the operator's refresh.
    child<QToolButton>("btnMakeSQL")->click();
    // Translates the row's job indexes into database IDs in grid order.
    QList<int> expectedIds;
    for (int index : expected)
        expectedIds.append(jobs.at(index));
    QCOMPARE(gridIds(*m_window), expectedIds);
}

void TestMainWindow::dateColour()
{
    OPEN({});
    auto *date = child<QDateEdit>("DatumVon");
    // The date edit starts on kToday and is shown in yellow while it holds today's date.
    QCOMPARE(date->date(), kToday.date());
    QCOMPARE(date->palette().color(QPalette::Base), QColor(255, 255, 0));
    date->setDate(kToday.date().addDays(-1));
    QVERIFY(date->palette().color(QPalette::Base) != QColor(255, 255, 0));
    // Changing the date also stores it in the operator settings at once, without a refresh.
    QCOMPARE(m_f.service().operatorSettings().dateFrom, kToday.date().addDays(-1));
    QWidget *edit = date->findChild<QLineEdit *>();
    // The double click goes to the line edit inside the QDateEdit when there is one, else to the
    // date edit itself; it must reset the date to today and bring back the yellow.
    QTest::mouseDClick(edit ? edit : date, Qt::LeftButton);
    QCOMPARE(date->date(), kToday.date());
    QCOMPARE(date->palette().color(QPalette::Base), QColor(255, 255, 0));
}

void TestMainWindow::programFamilyHidesInspectionSlips()
{
    OPEN("[Options]\nProgTyp=1\n[FrmMain]\ncheckBoxPruefzettel=1\n");
    QVERIFY(child<QCheckBox>("checkBoxPruefzettel")->isHidden());
    QVERIFY(child<QCheckBox>("checkBoxPruefzettelOhneDokVerkn")->isHidden());
    QVERIFY(!child<QCheckBox>("checkBoxEtiketten")->isHidden());
    // Hidden, still filtering as stored.
    QVERIFY(m_f.service().operatorSettings().kindSelected(6));
}

// Three jobs with status 1, 2 and 0; the waiting job's department has no setup, and the timer is
// stopped, so it stays unprinted.
void TestMainWindow::gridTextsAndColours()
{
    OPEN({});
    const int printed = m_f.insertJob({1, "LAGER", 11, 1, kToday});
    const int failed = m_f.insertJob({2, "LAGER", 12, 1, kToday.addSecs(60)});
    const int waiting = m_f.insertJob({0, "NIRGENDS", 13, 1, kToday.addSecs(120)});
    m_f.exec(
        QStringLiteral("UPDATE spoolex SET HINWEIS='Formular fehlt', DRUCKER='HP' WHERE ID=%1").arg(failed));
    child<QToolButton>("btnMakeSQL")->click();
    QCOMPARE(gridIds(*m_window), (QList<int>{printed, failed, waiting}));
    const QAbstractItemModel *model = m_window->overview()->grid()->model();
    const QStringList statuses{"Gedruckt", "Fehler", "Ungedruckt"};
    const QList<QColor> colours{QColor(128, 128, 128), QColor(255, 0, 0), QColor()};
    for (int row = 0; row < 3; ++row) {
        QCOMPARE(model->index(row, JobTableModel::Status).data().toString(), statuses.at(row));
        QCOMPARE(model->index(row, JobTableModel::Kind).data().toString(), QStringLiteral("Lieferschein"));
        const QVariant brush = model->index(row, JobTableModel::Note).data(Qt::ForegroundRole);
        // An unset foreground role is compared as an invalid QColor, so the unprinted row must
        // carry no colour while printed is grey and failed is red.
        QCOMPARE(brush.isValid() ? brush.value<QBrush>().color() : QColor(), colours.at(row));
    }
    QCOMPARE(model->index(1, JobTableModel::Note).data().toString(), QStringLiteral("Formular fehlt"));
    QCOMPARE(model->index(1, JobTableModel::Printer).data().toString(), QStringLiteral("HP"));
    // Entry time is shown as day.month.year with seconds.
    QCOMPARE(model->index(0, JobTableModel::EnteredAt).data().toString(),
             QStringLiteral("24.12.2018 09:00:00"));
    QCOMPARE(model->index(2, JobTableModel::Number).data().toString(), QStringLiteral("13"));
}

void TestMainWindow::selectionAndScrollKeptOverRefresh()
{
    OPEN({});
    QList<int> ids;
    // 80 jobs one minute apart, enough rows to scroll the grid.
    for (int i = 0; i < 80; ++i)
        ids.append(m_f.insertJob({1, "LAGER", i, 1, kToday.addSecs(i * 60)}));
    child<QToolButton>("btnMakeSQL")->click();
    QTableView *grid = m_window->overview()->grid();
    QCOMPARE(grid->model()->rowCount(), 80);
    grid->selectRow(40);
    grid->scrollTo(grid->model()->index(40, 0), QAbstractItemView::PositionAtTop);
    const int scroll = grid->verticalScrollBar()->value();
    // Ensures the grid really scrolled; otherwise keeping the scroll value would prove nothing.
    QVERIFY(scroll > 0);

    // Another program adds a job, one printed job is deleted below the selection, and a job
    // above it changes; a polling tick re-reads the queue.
    m_f.insertJob({1, "LAGER", 999, 1, kToday.addSecs(100 * 60)});
    m_f.exec(QStringLiteral("DELETE FROM spoolex WHERE ID=%1").arg(ids.at(60)));
    m_f.exec(QStringLiteral("UPDATE spoolex SET HINWEIS='x' WHERE ID=%1").arg(ids.at(10)));
    // A manual tick stands in for the stopped timer and re-reads the queue as polling would.
    m_f.service().tick();

    QCOMPARE(grid->model()->rowCount(), 80);
    QCOMPARE(m_window->overview()->currentJobId(), ids.at(40));
    const QModelIndexList selected = grid->selectionModel()->selectedRows();
    QCOMPARE(selected.size(), 1);
    QCOMPARE(selected.first().data(JobTableModel::JobIdRole).toInt(), ids.at(40));
    // After the re-read the same job stays selected, and the scroll position is unchanged.
    QCOMPARE(grid->verticalScrollBar()->value(), scroll);
}

void TestMainWindow::actions_data()
{
    QTest::addColumn<QString>("control");   // object name of a button or menu item
    QTest::addColumn<int>("currentRow");    // grid row made current first; -1 none
    QTest::addColumn<bool>("hidden");       // the window is hidden (tray menu)
    // Statements may hold %2, filled with the failed job's ID by QString::arg; statements without
    // a placeholder come back unchanged.
    QTest::addColumn<QString>("statement"); // as sent, after the table marker was rewritten
    QTest::addColumn<QList<int>>("left");   // indexes of the jobs still in the table

    // Jobs: 0 printed today, 1 failed today, 2 unprinted today (department unknown: not
    // printed by a tick), 3 printed 30 days ago (hidden by the date filter).
    QTest::newRow("top bar: delete printed") << "btnGedruckteJobsDelete" << -1 << false
                                             << "delete from spoolex where PRINTSTATUS=1" << QList<int>{1, 2};
    // Job 3 is removed from the table too though the grid never showed it, so the delete goes by
    // status over the whole table.
    QTest::newRow("top bar: delete failed")
        << "btnFehlerJobsDelete" << -1 << false << "delete from spoolex where PRINTSTATUS=2"
        << QList<int>{0, 2, 3};
    QTest::newRow("grid menu: delete printed")
        << "popGedruckteJobsLoeschen" << -1 << false << "delete from spoolex where PRINTSTATUS=1"
        << QList<int>{1, 2};
    QTest::newRow("grid menu: delete failed")
        << "popFehlerhafteJobsLoeschen" << -1 << false << "delete from spoolex where PRINTSTATUS=2"
        << QList<int>{0, 2, 3};
    QTest::newRow("tray menu, window hidden: delete printed")
        << "trayGedruckteJobsLoeschen" << -1 << true << "delete from spoolex where PRINTSTATUS=1"
        << QList<int>{1, 2};
    QTest::newRow("tray menu, window hidden: delete failed")
        << "trayFehlerhafteJobsLoeschen" << -1 << true << "delete from spoolex where PRINTSTATUS=2"
        << QList<int>{0, 2, 3};
    // Row 1 is the failed job, so deleting by ID removes only that job.
    QTest::newRow("delete this job") << "popJobLoeschen" << 1 << false << "delete from spoolex where ID=%2"
                                     << QList<int>{0, 2, 3};
    QTest::newRow("reprint this job")
        << "popJobNochmalDrucken" << 1 << false << "update spoolex set PRINTSTATUS=0 where ID=%2"
        << QList<int>{0, 1, 2, 3};
    // With no current row the statement names ID 0, which matches no inserted job, so all four
    // stay.
    QTest::newRow("reprint without a current row: id 0")
        << "popJobNochmalDrucken" << -1 << false << "update spoolex set PRINTSTATUS=0 where ID=0"
        << QList<int>{0, 1, 2, 3};
}

void TestMainWindow::actions()
{
    QFETCH(QString, control);
    QFETCH(int, currentRow);
    QFETCH(bool, hidden);
    QFETCH(QString, statement);
    QFETCH(QList<int>, left);
    OPEN({});
    const QList<int> jobs{
        m_f.insertJob({1, "LAGER", 1, 1, kToday}),
        m_f.insertJob({2, "LAGER", 2, 1, kToday.addSecs(60)}),
        m_f.insertJob({0, "NIRGENDS", 3, 1, kToday.addSecs(120)}),
        m_f.insertJob({1, "LAGER", 4, 1, kToday.addDays(-30)}),
    };
    child<QToolButton>("btnMakeSQL")->click();
    // Job 3 is older than the date filter, so only three rows show.
    QCOMPARE(gridIds(*m_window), (QList<int>{jobs.at(0), jobs.at(1), jobs.at(2)}));
    QTableView *grid = m_window->overview()->grid();
    // Any column makes a row current; column 3 is used here.
    if (currentRow >= 0)
        grid->setCurrentIndex(grid->model()->index(currentRow, 3));
    else
        grid->setCurrentIndex({});
    if (hidden)
        m_window->hideToTray();
    // Another page is brought to the front first, so the test can see the action bring the
    // overview back.
    m_window->showPage(MainWindow::GeneralSettingsPageIndex);

    // Created after the set-up refresh, so only the action's own re-read is counted.
    QSignalSpy refreshed(&m_f.service(), &Service::queueRefreshed);
    // A control name may belong to a tool button or a QAction; buttons are tried first, and an
    // unknown name fails the row.
    if (auto *button = child<QToolButton>(qPrintable(control)))
        button->click();
    else if (auto *action = child<QAction>(qPrintable(control)))
        action->trigger();
    else
        QFAIL(qPrintable(control));

    // The statement is read back from the named query qrySklave after the action ran, trimmed of
    // surrounding whitespace.
    const QString sent = m_f.service().queries().query(QStringLiteral("qrySklave")).text().trimmed();
    QCOMPARE(sent, statement.arg(jobs.at(1)));
    QList<int> expected;
    for (int index : left)
        expected.append(jobs.at(index));
    QList<int> inTable;
    for (int id : jobs) {
        // An empty row map means the job no longer exists in the table.
        if (!m_f.row(id).isEmpty())
            inTable.append(id);
    }
    QCOMPARE(inTable, expected);
    // The overview is re-read with the filters, in front, the first row current.
    QCOMPARE(refreshed.count(), 1);
    QList<int> shown;
    for (int id : expected) {
        // Job 3 stays hidden by the date filter even when it is still in the table.
        if (id != jobs.at(3))
            shown.append(id);
    }
    QCOMPARE(gridIds(*m_window), shown);
    QCOMPARE(m_window->currentPage(), int(MainWindow::OverviewPageIndex));
    // After the re-read the first row is current, or none when the grid is empty.
    QCOMPARE(grid->currentIndex().row(), shown.isEmpty() ? -1 : 0);
    if (control.contains(QLatin1String("Nochmal")) && currentRow >= 0)
        QCOMPARE(m_f.row(jobs.at(1)).value(QStringLiteral("PRINTSTATUS")).toInt(), 0);
    QCOMPARE(m_window->isVisible(), !hidden);
    // None of these actions asks a question or reports anything.
    QVERIFY(m_f.dialogs().messages().isEmpty());
}

void TestMainWindow::noteBox_data()
{
    QTest::addColumn<int>("currentRow");
    QTest::addColumn<QString>("text");
    // Row 1 is the failed job carrying the note, so its note text is shown.
    QTest::newRow("failed job with note") << 1 << "Formular \"x.fr3\" nicht gefunden";
    QTest::newRow("printed job without note") << 0 << "Kein Hinweis vorhanden!";
    QTest::newRow("no current row") << -1 << "Kein Hinweis vorhanden!";
}

void TestMainWindow::noteBox()
{
    QFETCH(int, currentRow);
    QFETCH(QString, text);
    OPEN({});
    m_f.insertJob({1, "LAGER", 1, 1, kToday});
    const int failed = m_f.insertJob({2, "LAGER", 2, 1, kToday.addSecs(60)});
    // The note contains double quotes inside a single-quoted SQL string, which checks that the
    // text reaches the message box unchanged.
    m_f.exec(QStringLiteral("UPDATE spoolex SET HINWEIS='Formular \"x.fr3\" nicht gefunden' WHERE ID=%1")
                 .arg(failed));
    child<QToolButton>("btnMakeSQL")->click();
    QTableView *grid = m_window->overview()->grid();
    // A current row of -1 clears the current index, which must give the fallback text.
    grid->setCurrentIndex(currentRow >= 0 ? grid->model()->index(currentRow, 0) : QModelIndex());
    QSignalSpy refreshed(&m_f.service(), &Service::queueRefreshed);
    child<QAction>("popHinweisAnzeigen")->trigger();
    QCOMPARE(m_f.dialogs().messages().size(), 1);
    const ScriptedDialogs::Message &box = m_f.dialogs().messages().first();
    QCOMPARE(box.kind, MessageKind::Information);
    QCOMPARE(box.text, text);
    // An information box with only an Ok button.
    QCOMPARE(box.buttons, DialogButtons(DialogButton::Ok));
    // Reading a note changes nothing and does not re-read the grid.
    QCOMPARE(refreshed.count(), 0);
}

void TestMainWindow::errorButtonAndPanel()
{
    OPEN({});
    auto *button = child<QToolButton>("btnFehler");
    // The start already took a count of 0, so the button is hidden with empty text;
    // errorButtonBeforeFirstCount shows the state before any count.
    QVERIFY(button->isHidden());
    QCOMPARE(button->text(), QString());
    // Three failed jobs, one of them of a kind the filters hide.
    m_f.insertJob({2, "LAGER", 1, 1, kToday});
    m_f.insertJob({2, "LAGER", 2, 1, kToday});
    m_f.insertJob({2, "LAGER", 3, 7, kToday});
    child<QToolButton>("btnMakeSQL")->click();
    QVERIFY(!button->isHidden());
    // The count is 3 though one failed job is of a kind the filters hide, so the count ignores the
    // kind filter.
    QCOMPARE(button->text(), QStringLiteral("3 Fehler!"));
    QCOMPARE(button->accessibleName(), QStringLiteral("3 Fehler!"));

    auto *panel = child<ErrorHelpPanel>("panFehlerHinweis");
    QVERIFY(panel->isHidden());
    button->click();
    QVERIFY(panel->isVisible());
    // The panel opens at a fixed position and size.
    QCOMPARE(panel->pos(), QPoint(400, 0));
    QCOMPARE(panel->size(), QSize(497, 377));
    const QString body = child<QLabel>("txtFehlerHinweis")->text();
    // The body is rich text, so "-->" appears escaped as "--&gt;".
    QVERIFY(body.contains(QStringLiteral("<b>Es sind Fehler aufgetreten!</b><br><br>Beim Abarbeiten")));
    QVERIFY(body.contains(
        QStringLiteral("--&gt; Das Modul (z.B. CRRUN12) in das Programmverzeichnis installieren")));
    // The panel stays when the count drops to 0; its close button hides it.
    m_f.exec(QStringLiteral("DELETE FROM spoolex"));
    child<QToolButton>("btnMakeSQL")->click();
    QVERIFY(button->isHidden());
    QVERIFY(panel->isVisible());
    child<QToolButton>("btnFehlerHinweisSchliessen")->click();
    QVERIFY(panel->isHidden());
}

void TestMainWindow::errorButtonBeforeFirstCount()
{
    // No kind ticked: the count is never taken, the button keeps its first state.
    OPEN("[FrmMain]\ncheckBoxLieferschein=0\n");
    auto *button = child<QToolButton>("btnFehler");
    QVERIFY(!button->isHidden());
    QCOMPARE(button->text(), QStringLiteral("Fehler!"));
}

void TestMainWindow::hideKeepsPolling()
{
    // Kind 7 (labels) is ticked, so the label job inserted later is handled by the tick.
    OPEN("[FrmMain]\ncheckBoxEtiketten=1\n");
    // The timer is restarted here only to check that hiding leaves it running.
    m_f.service().timer().start();
    // In spite of its caption the button only hides the window; the service keeps polling.
    child<QToolButton>("btnEnde")->click();
    QVERIFY(!m_window->isVisible());
    QVERIFY(!m_f.service().hasEnded());
    QVERIFY(m_f.service().timer().isActive());
    // Menu item and Ctrl+E do the same.
    m_window->show();
    child<QAction>("mnuBeenden")->trigger();
    QVERIFY(!m_window->isVisible());

    // A label job entered now is still handled by the next tick.
    const int id = m_f.insertJob({0, "LAGER", 1, 7, kToday, QStringLiteral("INV-1")});
    m_f.service().tick();
    const QVariantMap row = m_f.row(id);
    // After the tick the job is either gone from the table or no longer has status 0.
    QVERIFY(row.isEmpty() || row.value(QStringLiteral("PRINTSTATUS")).toInt() != 0);
    QVERIFY(!m_window->hasEnded());

    // "Öffnen" brings it back maximised.
    child<QAction>("trayOeffnen")->trigger();
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->isMaximized());
}

void TestMainWindow::closeStoresSettingsAndProtocol()
{
    SPOOLEX_NEED_MARIADB();
    // The protocol is written to a temporary folder removed at the end of the test.
    QTemporaryDir folder;
    const QString protocol = folder.filePath(QStringLiteral("SpoolexProtokoll.txt"));
    QVERIFY(open("[Options]\nchkShowProtChecked=1\neditShowProtFile=" + protocol.toUtf8() + "\n"));
    QVERIFY(child<QPlainTextEdit>("MemoProt")->isVisible());
    QVERIFY(child<QPlainTextEdit>("MemoProt")->toPlainText().contains(QStringLiteral("Programm gestartet")));
    child<QCheckBox>("checkBoxEtiketten")->setChecked(true);
    child<QCheckBox>("chkDruckJobDelete")->setChecked(false);

    QSignalSpy ended(m_window.get(), &MainWindow::ended);
    // close() returns true only when the close is accepted, after which ended is emitted once and
    // the service is ended.
    QVERIFY(m_window->close());
    QCOMPARE(ended.count(), 1);
    QVERIFY(m_f.service().hasEnded());
    // Operator settings are written into the service ini on close; ticked boxes are stored as "1"
    // and unticked as "0".
    const IniFile stored(m_f.iniPath());
    QCOMPARE(stored.readString(QStringLiteral("FrmMain"), QStringLiteral("checkBoxEtiketten")),
             QStringLiteral("1"));
    QCOMPARE(stored.readString(QStringLiteral("FrmMain"), QStringLiteral("chkDruckJobDelete")),
             QStringLiteral("0"));
    QFile file(protocol);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray first = file.readLine();
    // The first line of the written protocol must hold the end entry.
    QVERIFY2(first.contains("Programm beendet"), first.constData());
    // The window's placement is kept apart.
    QVERIFY(IniFile(placementFile()).readInteger(QStringLiteral("FrmMain"), QStringLiteral("Width"), 0) > 0);
}

void TestMainWindow::closeFailsWhenProtocolCannotBeWritten()
{
    SPOOLEX_NEED_MARIADB();
    // The start cannot load that file: reported, no polling; the window opens all the same.
    QVERIFY(open("[Options]\nchkShowProtChecked=1\neditShowProtFile=/nonexistent-folder/p.txt\n",
                 {QStringLiteral("LAGER")}, false));
    // Clears the start's report so that only the message raised by the close is counted.
    m_f.dialogs().clear();
    QSignalSpy ended(m_window.get(), &MainWindow::ended);
    // The close is refused: ended is not emitted, and the window stays visible with the service
    // running.
    QVERIFY(!m_window->close());
    QCOMPARE(ended.count(), 0);
    QVERIFY(m_window->isVisible());
    QVERIFY(!m_f.service().hasEnded());
    QCOMPARE(m_f.dialogs().messages().size(), 1);
    QCOMPARE(m_f.dialogs().messages().first().kind, MessageKind::Error);
}

void TestMainWindow::exitQuestion_data()
{
    QTest::addColumn<QString>("item");
    // The queued answer is stored as an int and turned back into a DialogButton in the test.
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("hidden"); // the window was put away first
    QTest::addColumn<bool>("ends");
    QTest::newRow("tray menu, No") << "trayBeenden" << int(DialogButton::No) << false << false;
    QTest::newRow("tray menu, Yes") << "trayBeenden" << int(DialogButton::Yes) << false << true;
    QTest::newRow("tray menu while hidden, Yes") << "trayBeenden" << int(DialogButton::Yes) << true << true;
    QTest::newRow("grid menu, Yes") << "popBeenden" << int(DialogButton::Yes) << false << true;
}

void TestMainWindow::exitQuestion()
{
    QFETCH(QString, item);
    QFETCH(int, answer);
    QFETCH(bool, hidden);
    QFETCH(bool, ends);
    OPEN({});
    if (hidden)
        m_window->hideToTray();
    QSignalSpy ended(m_window.get(), &MainWindow::ended);
    // Queued before the trigger so the scripted confirmation returns it.
    m_f.dialogs().queueAnswer(DialogButton(answer));
    child<QAction>(qPrintable(item))->trigger();
    QCOMPARE(m_f.dialogs().messages().size(), 1);
    const ScriptedDialogs::Message &box = m_f.dialogs().messages().first();
    QCOMPARE(box.kind, MessageKind::Confirmation);
    QCOMPARE(
        box.text,
        QStringLiteral("Spoolex wirklich beenden?\nEs werden dann u.U. keine Ausdrucke mehr möglich sein!"));
    QCOMPARE(box.buttons, DialogButton::Yes | DialogButton::No);
    QCOMPARE(ended.count(), ends ? 1 : 0);
    QCOMPARE(m_f.service().hasEnded(), ends);
    // The window stays visible only when the answer was No and it was not hidden beforehand.
    QCOMPARE(m_window->isVisible(), !ends && !hidden);
}

void TestMainWindow::placementRestored()
{
    SPOOLEX_NEED_MARIADB();
    QString why;
    // Only the fixture is set up; the service is not started and no window is shown.
    QVERIFY2(m_f.setUp(&why), qPrintable(why));
    // The placement kept by the last run (the fixture's folder is new for each set-up).
    const QByteArray placement = "[FrmMain]\r\nLeft=40\r\nTop=30\r\nWidth=900\r\nHeight=600\r\nState=0\r\n";
    QFile file(placementFile());
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(placement);
    file.close();
    MainWindow restored(m_f.service(), placementFile());
    // The constructor alone applies the stored placement, before any show.
    QCOMPARE(restored.geometry(), QRect(40, 30, 900, 600));
    restored.resize(1000, 700);
    // save() writes the current geometry, so the resized size replaces the stored one.
    QVERIFY(WindowPlacement::save(restored, placementFile()));
    const IniFile kept(placementFile());
    QCOMPARE(kept.readInteger(QStringLiteral("FrmMain"), QStringLiteral("Width"), 0), 1000);
    QCOMPARE(kept.readInteger(QStringLiteral("FrmMain"), QStringLiteral("Height"), 0), 700);
}

void TestMainWindow::minimiseWithoutTray()
{
    OPEN({});
    // The offscreen platform has no tray: minimising must not make the window unreachable.
    QVERIFY(!QSystemTrayIcon::isSystemTrayAvailable());
    m_window->showMinimized();
    // Gives the event loop time to process the state change before visibility is checked.
    QTest::qWait(20);
    QVERIFY(m_window->isVisible());
    QVERIFY(m_window->isMinimized());
    QVERIFY(!m_f.service().hasEnded());
    // A double click on the tray icon brings a minimised window back in normal size.
    emit m_window->trayIcon()->activated(QSystemTrayIcon::DoubleClick);
    // The window comes back in normal size: neither minimised nor maximised.
    QVERIFY(!m_window->isMinimized());
    QVERIFY(!m_window->isMaximized());
}

void TestMainWindow::trayNotificationOnNewFailures()
{
    OPEN({});
    // A job that has already failed before the window is hidden.
    const int old = m_f.insertJob({2, "LAGER", 1, 1, kToday});
    child<QToolButton>("btnMakeSQL")->click();
    QSignalSpy notified(m_window.get(), &MainWindow::failureNotified);
    m_window->hideToTray();
    m_f.service().tick();
    QCOMPARE(notified.count(), 0); // already failed before: no news

    const int fresh = m_f.insertJob({0, "LAGER", 77, 1, kToday.addSecs(60)});
    // The fresh job is inserted unprinted and then set to failed, so the next tick sees a new
    // failure with its job number and note.
    m_f.exec(
        QStringLiteral("UPDATE spoolex SET PRINTSTATUS=2, HINWEIS='Drucker aus' WHERE ID=%1").arg(fresh));
    m_f.service().tick();
    QCOMPARE(notified.count(), 1);
    // The first signal's first argument is the notification text.
    const QString text = notified.first().first().toString();
    QVERIFY2(text.contains(QStringLiteral("Job-Nummer 77")) && text.contains(QStringLiteral("Drucker aus")),
             qPrintable(text));
    m_f.service().tick();
    QCOMPARE(notified.count(), 1); // once per failure

    // While the window is open, the grid shows it: no notification.
    m_window->openMaximized();
    m_f.exec(QStringLiteral("UPDATE spoolex SET PRINTSTATUS=2 WHERE ID=%1").arg(old + 0));
    m_f.insertJob({2, "LAGER", 78, 1, kToday.addSecs(120)});
    m_f.service().tick();
    QCOMPARE(notified.count(), 1);

    // Clicking the notification: the overview with the error panel.
    m_window->showPage(MainWindow::GeneralSettingsPageIndex);
    // Clicking the notification brings the overview to the front and opens the error panel.
    emit m_window->trayIcon()->messageClicked();
    QCOMPARE(m_window->currentPage(), int(MainWindow::OverviewPageIndex));
    QVERIFY(child<QWidget>("panFehlerHinweis")->isVisible());
}

void TestMainWindow::help_data()
{
    QTest::addColumn<QByteArray>("ini");
    // Page index shown before asking for help: 0 overview, 1 form settings, 2 general settings.
    QTest::addColumn<int>("page");
    QTest::addColumn<bool>("key"); // F1 instead of the button
    QTest::addColumn<QString>("address");
    const QByteArray wiki = "[Options]\nHilfeURL=https://hilfe.example.de/wiki\n";
    QTest::newRow("button on the overview")
        << wiki << 0 << false
        << "https://hilfe.example.de/wiki/index.php?title=Spoolex_Bedienungsanleitung_Hauptfenster";
    QTest::newRow("F1 on the form settings")
        << wiki << 1 << true
        << "https://hilfe.example.de/wiki/index.php?title=Spoolex_Bedienungsanleitung_Formulareinstellungen";
    QTest::newRow("F1 on the general settings")
        << wiki << 2 << true
        << "https://hilfe.example.de/wiki/"
           "index.php?title=Spoolex_Bedienungsanleitung_Allgemeine_Einstellungen";
    // SHIPPED is replaced in the test by the file URL of the local help folder.
    QTest::newRow("without HilfeURL: the shipped page")
        << QByteArray() << 0 << true << "SHIPPED/Spoolex_Bedienungsanleitung_Hauptfenster.html";
    QTest::newRow("without HilfeURL: shipped general settings")
        << QByteArray() << 2 << false << "SHIPPED/Spoolex_Bedienungsanleitung_Allgemeine_Einstellungen.html";
}

void TestMainWindow::help()
{
    QFETCH(QByteArray, ini);
    QFETCH(int, page);
    QFETCH(bool, key);
    QFETCH(QString, address);
    OPEN(ini);
    const QString shipped = TestEnv::sourceDir() + QStringLiteral("/docs/help");
    // Points the window's local help at the source tree, so the shipped pages can be checked on
    // disk.
    m_window->setHelpFolder(shipped);
    address.replace(QStringLiteral("SHIPPED"), QUrl::fromLocalFile(shipped).toString());
    // Removes any earlier log so QTRY_VERIFY waits for this run's address.
    QFile::remove(m_xdgOpenLog);
    m_window->showPage(page);
    if (key) {
        // F1 is a shortcut, and a shortcut with window context fires only in the active window.
        QApplication::setActiveWindow(m_window.get());
        QTest::keyClick(m_window.get(), Qt::Key_F1);
    } else {
        child<QToolButton>("btnHilfe")->click();
    }
    // Polls because the opener runs as a separate process.
    QTRY_VERIFY(QFile::exists(m_xdgOpenLog));
    QFile log(m_xdgOpenLog);
    QVERIFY(log.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(log.readAll()).trimmed(), address);
    // For a local address the shipped page must also exist on disk.
    if (address.startsWith(QLatin1String("file:")))
        QVERIFY2(QFile::exists(QUrl(address).toLocalFile()), qPrintable(address));
}

// QTEST_MAIN supplies main() and the application object; the moc include adds the meta-object code
// the Q_OBJECT class in this .cpp needs.
QTEST_MAIN(TestMainWindow)
#include "TestMainWindow.moc"

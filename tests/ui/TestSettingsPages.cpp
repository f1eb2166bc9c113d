/*
 * Drives a MainWindow on a MariaDB test database through ServiceFixture. It clicks named controls
 * of the department list and the per-kind printer settings, plus the protocol, interval and
 * program family controls, then checks both the widgets and the tarparam rows. Each test calls
 * open(), which sets up the fixture with optional ini text and department rows, builds the window
 * with a fixed printer list, starts the service with its timer stopped and shows the form settings
 * page. cleanup() destroys the window afterwards. Dialogs are scripted: inputs and answers are
 * queued before a click, and the asked inputs and shown messages are read back afterwards.
 */
#include "jobs/ServiceFixture.h"

#include "service/DepartmentCommands.h"
#include "ui/FormSettingsPage.h"
#include "ui/GeneralSettingsPage.h"
#include "ui/MainWindow.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QGroupBox>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSpinBox>
#include <QTableWidget>
#include <QToolButton>
#include <QtTest/QTest>

#include <memory>

namespace {

// Printer names handed to the page in open() in place of the machine's printers, so every printer
// combo lists exactly these three in this order: index 0 HP LaserJet, 1 Etiketten-Zebra, 2
// Kyocera, which the setCurrentIndex calls below rely on.
const QStringList kPrinters{QStringLiteral("HP LaserJet"), QStringLiteral("Etiketten-Zebra"),
                            QStringLiteral("Kyocera")};

// Builds a per-kind control name, e.g. numbered("cboDruForm", 7) gives "cboDruForm_07"; the fixed
// leading 0 fits only the single-digit kinds 1 to 8.
QString numbered(const char *prefix, int kind)
{
    return QString::fromLatin1(prefix) + QStringLiteral("_0%1").arg(kind);
}

} // namespace

// The two settings pages in the window on the test MariaDB, used through their controls.
class TestSettingsPages : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();

    void controlsAndNames();
    void createDepartment_data();
    void createDepartment();
    void renameCarriesEveryRow();
    void renameReplacesLeftoverRows();
    void renameRefusals_data();
    void renameRefusals();
    void deleteAsksFirst();
    void emptyListTouchesNothing_data();
    void emptyListTouchesNothing();
    void defaultsWithoutSettings();
    void storedValuesShown();
    void storedPrinterGoneStaysStored();
    void saveWritesAllKinds();
    void selectionLoadsEachDepartment();
    void formLists();
    void wheelStep();
    void familyHidesInspectionSlips();
    void protocolBox_data();
    void protocolBox();
    void intervalAppliedAtOnce();
    void departmentsOutsideAsciiEndToEnd_data();
    void departmentsOutsideAsciiEndToEnd();

private:
    // Sets up fixture and window for one test; returns false after a printed warning when fixture
    // setup or service start fails. Departments default to LAGER alone.
    bool open(const QByteArray &ini = {}, const QStringList &departments = {QStringLiteral("LAGER")});
    template <typename T> T *child(const QString &name) const
    {
        // Searches the whole widget tree below the window by object name; nullptr before open() or
        // after cleanup(), and also when no such control exists, which controlsAndNames uses to
        // tell which kinds have tray and PDF controls.
        return m_window ? m_window->findChild<T *>(name) : nullptr;
    }
    // Dereferences m_window, so only valid after a successful open().
    FormSettingsPage *page() const { return m_window->formSettings(); }
    // Column 0 of each row holds a department name; listed() and selected() read it.
    QTableWidget *list() const { return child<QTableWidget>(QStringLiteral("grdAbteilungen")); }
    QStringList listed() const;
    QString selected() const;
    // A click and what it queued (the department commands run after the click has returned).
    void click(const char *button)
    {
        child<QToolButton>(QLatin1String(button))->click();
        // MetaCall events carry queued slot invocations; delivering them here makes the commands'
        // dialogs and database writes visible to the checks right after click(). Other posted
        // events stay pending.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::MetaCall);
    }
    // Stored text of one row, trimmed so padded column contents compare against plain strings.
    QString value(const QString &name, const QString &variant)
    {
        return m_f
            .scalar(
                QStringLiteral("SELECT PARAMTEXT1 FROM tarparam WHERE PARAMNAME='%1' AND PARAMVARIANTE='%2'")
                    .arg(name, variant))
            .toString()
            .trimmed();
    }
    // Counts tarparam rows matching an SQL condition spliced in as is; the default 1=1 counts the
    // whole table.
    int rows(const QString &condition = QStringLiteral("1=1"))
    {
        return m_f.scalar(QStringLiteral("SELECT COUNT(*) FROM tarparam WHERE ") + condition).toInt();
    }
    // Snapshot of which rows exist as NAME/VARIANT strings sorted by name, then variant, so two
    // snapshots are equal exactly when no row was added, removed or moved to another variant;
    // values are not part of it.
    QStringList variantsOf(const QString &condition)
    {
        QStringList result;
        QSqlQuery query(m_f.direct());
        query.exec(QStringLiteral("SELECT PARAMNAME, PARAMVARIANTE FROM tarparam WHERE %1 ORDER BY 1, 2")
                       .arg(condition));
        while (query.next())
            result << query.value(0).toString().trimmed() + u'/' + query.value(1).toString().trimmed();
        return result;
    }
    // Every settings row of every kind for `department`, the value naming key and kind.
    void storeAllSettings(const QString &department);

    // Owns the test database, the scripted dialogs and the service the window is built on.
    ServiceFixture m_f;
    // Reset in cleanup() after every test and data row, so each open() starts with a fresh window.
    std::unique_ptr<MainWindow> m_window;
};

void TestSettingsPages::initTestCase()
{
    // Runs once, before the first test's open().
    TestEnv::exportToEnvironment();
}

void TestSettingsPages::cleanup()
{
    // Called after each test function and after each data row, so no window, page state or
    // selection carries into the next test.
    m_window.reset();
}

bool TestSettingsPages::open(const QByteArray &ini, const QStringList &departments)
{
    QString why;
    // The ini text, when given, goes into the fixture's setup; failures arrive as text in why.
    if (!m_f.setUp(&why, ini)) {
        qWarning("%s", qPrintable(why));
        return false;
    }
    // Department rows are stored before the window exists, so the list is filled from them at
    // start.
    for (const QString &department : departments)
        m_f.addDepartment(department);
    m_window = std::make_unique<MainWindow>(m_f.service(), QString());
    // Set before start so the printer combos list only kPrinters.
    m_window->formSettings()->setPrinterSource([] { return kPrinters; });
    if (!m_f.service().start()) {
        qWarning("start failed: %s", qPrintable(m_f.dialogs().messageTexts().join(u'|')));
        return false;
    }
    // Stopped right after start so no timed poll runs during a test; tests that need it start it
    // or call tick() themselves.
    m_f.service().timer().stop();
    m_window->afterStart();
    m_window->show();
    m_window->showPage(MainWindow::FormSettingsPageIndex);
    // open() succeeds only when the window is really shown on screen, which the wheel test's
    // scroll geometry needs.
    return QTest::qWaitForWindowExposed(m_window.get());
}

// do/while(false) makes the macro one statement, and QVERIFY inside returns from the calling test
// on failure. Arguments with commas inside braces must be wrapped in parentheses, as the calls
// below do, or the preprocessor splits them.
#define OPEN_WITH(ini, departments)                                                                          \
    do {                                                                                                     \
        SPOOLEX_NEED_MARIADB();                                                                              \
        QVERIFY(open(ini, departments));                                                                     \
    } while (false)

QStringList TestSettingsPages::listed() const
{
    QStringList names;
    for (int row = 0; row < list()->rowCount(); ++row)
        names << list()->item(row, 0)->text();
    return names;
}

QString TestSettingsPages::selected() const
{
    // -1 when no row is current, giving an empty name.
    const int row = list()->currentRow();
    return row < 0 ? QString() : list()->item(row, 0)->text();
}

void TestSettingsPages::storeAllSettings(const QString &department)
{
    // 7 keys times kinds 1 to 8 gives 56 rows per department. For example, key PrintBin with kind
    // 8 for NEU gives variant 8NEU with value PrintBin8. That is more than a save writes, since
    // kinds 7 and 8 get every key here.
    const QStringList keys{"PrintPrn",     "PrintFrm", "PrintQue", "PrintDok",
                           "PrintDokLink", "PrintKop", "PrintBin"};
    for (int kind = 1; kind <= 8; ++kind) {
        for (const QString &key : keys)
            m_f.setParam(key, QString::number(kind) + department, key + QString::number(kind));
    }
}

void TestSettingsPages::controlsAndNames()
{
    OPEN_WITH({}, {QStringLiteral("LAGER")});
    // Each control's object name paired with its expected accessible name.
    const QList<QPair<QString, QString>> controls{
        {"btnAbteilungNeu", "Neu"},
        {"btnAbteilungBearb", "Bearbeiten"},
        {"btnAbteilungLoeschen", "Löschen"},
        {"grdAbteilungen", "Abteilungen"},
        {"btnSpeichernAlles", "Speichern"},
        {"cboDruckertyp_01", "Lieferschein: Drucker"},
        {"cboDruForm_07", "Etikett (Barcode): Formular"},
        {"editAnzKopien_08", "Etikett (QR-Code): Kopien"},
        {"editSchacht1_06", "Prüfzettel: Auf Schacht"},
        {"chkQuerformat_02", "Ladeliste/Packliste: Querformat"},
        {"chkMakeDok_06Link", "Prüfzettel: PDF-Dokument mit Artikel-Dokumenten verknüpfen"},
        {"chkShowProt", "Protokoll anzeigen, speichern und wiederherstellen in der Datei:"},
        {"editShowProtFile", "Protokoll-Datei"},
        {"grpProgTyp_1", "TARMO-Professional"},
        {"seditInterval", "Die Abfrage der Druckjobs erfolgt alle... Sekunden"},
        {"btnAllgEinstOk", "Übernehmen"},
    };
    for (const auto &[name, accessible] : controls) {
        QWidget *widget = child<QWidget>(name);
        QVERIFY2(widget, qPrintable(name));
        QCOMPARE(widget->accessibleName(), accessible);
    }
    // Labels have no tray, landscape or PDF; kind 6 alone links the PDF.
    for (int kind = 1; kind <= 8; ++kind) {
        QVERIFY(child<QComboBox>(numbered("cboDruckertyp", kind)));
        QCOMPARE(child<QWidget>(numbered("editSchacht1", kind)) != nullptr, kind <= 6);
        QCOMPARE(child<QWidget>(numbered("chkMakeDok", kind)) != nullptr, kind <= 6);
    }
    QCOMPARE(list()->horizontalHeaderItem(0)->text(), QStringLiteral("Abteilungsname"));
    // Limits: copies up to 9 and tray up to 999; form combos accept typed names, printer combos do
    // not; the interval runs from 2 to 100.
    QCOMPARE(child<QSpinBox>("editAnzKopien_01")->maximum(), 9);
    QCOMPARE(child<QSpinBox>("editSchacht1_01")->maximum(), 999);
    QCOMPARE(child<QComboBox>("cboDruForm_01")->maxVisibleItems(), 10);
    QVERIFY(child<QComboBox>("cboDruForm_01")->isEditable());
    QVERIFY(!child<QComboBox>("cboDruckertyp_01")->isEditable());
    QCOMPARE(child<QSpinBox>("seditInterval")->minimum(), 2);
    QCOMPARE(child<QSpinBox>("seditInterval")->maximum(), 100);
}

void TestSettingsPages::createDepartment_data()
{
    // accepted is the scripted dialog's OK or cancel and typed its text; expectedList is sorted by
    // name whatever the insertion order.
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QStringList>("expectedList");
    QTest::addColumn<QString>("expectedSelected");
    QTest::addColumn<QStringList>("expectedMessages");

    const QStringList before{"LAGER", "VERSAND"};
    const QString tooLong = DepartmentCommands::tooLongText();
    const QString taken = DepartmentCommands::duplicateText();
    QTest::newRow("ten characters") << true << "ABCDEFGHIJ" << QStringList{"ABCDEFGHIJ", "LAGER", "VERSAND"}
                                    << "ABCDEFGHIJ" << QStringList();
    // Length counts characters, not bytes: eleven umlauts are refused just like eleven letters,
    // while ten letters pass.
    QTest::newRow("eleven characters") << true << "ABCDEFGHIJK" << before << "LAGER" << QStringList{tooLong};
    QTest::newRow("eleven umlauts") << true << "ÄÖÜÄÖÜÄÖÜÄÖ" << before << "LAGER" << QStringList{tooLong};
    QTest::newRow("duplicate") << true << "VERSAND" << before << "LAGER" << QStringList{taken};
    QTest::newRow("cancelled") << false << "" << before << "LAGER" << QStringList();
    // Cancelled, empty and blank-only input change nothing and show no message.
    QTest::newRow("empty") << true << "" << before << "LAGER" << QStringList();
    QTest::newRow("blanks only") << true << "   " << before << "LAGER" << QStringList();
    // Blanks around a name are trimmed before it is stored and listed.
    QTest::newRow("blanks around are dropped")
        << true << " Montage " << QStringList{"LAGER", "Montage", "VERSAND"} << "Montage" << QStringList();
}

void TestSettingsPages::createDepartment()
{
    QFETCH(bool, accepted);
    QFETCH(QString, typed);
    QFETCH(QStringList, expectedList);
    QFETCH(QString, expectedSelected);
    QFETCH(QStringList, expectedMessages);
    // Added in reverse order, so the sorted list shows the page orders by name.
    OPEN_WITH({}, (QStringList{"VERSAND", "LAGER"}));
    QComboBox *filter = child<QComboBox>("cboDruckFilterAbteilung");
    // A filter entry is chosen first so the check below can tell the filter was rebuilt:
    // afterwards it shows no text.
    filter->setCurrentIndex(2);

    m_f.dialogs().queueInput(accepted, typed);
    click("btnAbteilungNeu");

    // Exactly one input dialog is asked in every row, cancelled ones included.
    QCOMPARE(m_f.dialogs().inputs().size(), 1);
    const ScriptedDialogs::Input input = m_f.dialogs().inputs().first();
    QCOMPARE(input.title, QStringLiteral("Abteilungsname:"));
    QCOMPARE(input.prompt, QStringLiteral("Eingabe (max. 10 Zeichen):"));
    QCOMPARE(input.initialValue, QString());
    QCOMPARE(m_f.dialogs().messageTexts(), expectedMessages);
    QCOMPARE(listed(), expectedList);
    QCOMPARE(selected(), expectedSelected);
    // One PrintAbt row per listed department, so a refused name adds no row.
    QCOMPARE(rows(QStringLiteral("PARAMNAME='PrintAbt'")), expectedList.size());
    // Only rows that added a department get here; the others still list the two starting ones.
    if (expectedList != QStringList{"LAGER", "VERSAND"}) {
        // A new department: its row as the family writes it, no settings rows, filter entries
        // rebuilt with none selected.
        QCOMPARE(value(QStringLiteral("PrintAbt"), expectedSelected), expectedSelected);
        QCOMPARE(m_f.scalar(QStringLiteral("SELECT BESCHREIBUNG FROM tarparam WHERE PARAMVARIANTE='%1'")
                                .arg(expectedSelected))
                     .toString(),
                 QStringLiteral("Abteilungsname"));
        QCOMPARE(rows(), expectedList.size());
        // One entry more than there are departments, e.g. 3 departments give 4 entries.
        QCOMPARE(filter->count(), expectedList.size() + 1);
        QVERIFY(filter->currentText().isEmpty());
    }
    // A duplicate is reported as an error, a too-long name as a warning.
    const QList<ScriptedDialogs::Message> messages = m_f.dialogs().messages();
    if (!messages.isEmpty())
        QCOMPARE(messages.first().kind, typed == "VERSAND" ? MessageKind::Error : MessageKind::Warning);
}

void TestSettingsPages::renameCarriesEveryRow()
{
    OPEN_WITH({}, (QStringList{"ALT", "ZOLL"}));
    // Both departments get all 56 rows; the kind-1 row without a department must come through the
    // rename untouched.
    storeAllSettings(QStringLiteral("ALT"));
    storeAllSettings(QStringLiteral("ZOLL"));
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("1"), QStringLiteral("ohne Abteilung"));
    // After open the first listed department is current, so the rename applies to ALT.
    QCOMPARE(selected(), QStringLiteral("ALT"));

    m_f.dialogs().queueInput(true, QStringLiteral("NEU"));
    click("btnAbteilungBearb");

    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    const ScriptedDialogs::Input input = m_f.dialogs().inputs().value(0);
    QCOMPARE(input.title, QStringLiteral("Neuer Abteilungsname:"));
    // The rename dialog starts with the current name.
    QCOMPARE(input.initialValue, QStringLiteral("ALT"));
    QCOMPARE(listed(), (QStringList{"NEU", "ZOLL"}));
    QCOMPARE(selected(), QStringLiteral("NEU"));
    QCOMPARE(value(QStringLiteral("PrintAbt"), QStringLiteral("NEU")), QStringLiteral("NEU"));
    // 43 settings rows would be written by a save; all 56 stored ones moved with the name.
    QCOMPARE(rows(QStringLiteral("TRIM(PARAMVARIANTE) LIKE '_ALT' OR PARAMVARIANTE='ALT'")), 0);
    // '_NEU' matches any one character followed by NEU, i.e. the kind-prefixed settings rows; TRIM
    // drops the column padding first.
    QCOMPARE(rows(QStringLiteral("TRIM(PARAMVARIANTE) LIKE '_NEU'")), 56);
    QCOMPARE(value(QStringLiteral("PrintBin"), QStringLiteral("8NEU")), QStringLiteral("PrintBin8"));
    // ZOLL's rows are not touched by renaming ALT.
    QCOMPARE(rows(QStringLiteral("TRIM(PARAMVARIANTE) LIKE '_ZOLL'")), 56);
    // The row under the bare digit has no department and is left as it was.
    QCOMPARE(value(QStringLiteral("PrintPrn"), QStringLiteral("1")), QStringLiteral("ohne Abteilung"));
    // The page shows the renamed department's settings.
    QCOMPARE(child<QComboBox>("cboDruForm_04")->currentText(), QStringLiteral("PrintFrm4"));
}

void TestSettingsPages::renameReplacesLeftoverRows()
{
    OPEN_WITH({}, (QStringList{"ALT"}));
    // Left behind under the new name by a department removed elsewhere.
    m_f.setParam(QStringLiteral("PrintKop"), QStringLiteral("5NEU"), QStringLiteral("7"));
    m_f.setParam(QStringLiteral("PrintBin"), QStringLiteral("5NEU"), QStringLiteral("3"));
    m_f.setParam(QStringLiteral("PrintKop"), QStringLiteral("5ALT"), QStringLiteral("2"));

    m_f.dialogs().queueInput(true, QStringLiteral("NEU"));
    click("btnAbteilungBearb");

    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    // One non-PrintAbt row remains: the leftover PrintBin/5NEU is gone because ALT had no such
    // row. PrintKop/5NEU now holds ALT's value 2, not the leftover 7.
    QCOMPARE(variantsOf(QStringLiteral("PARAMNAME<>'PrintAbt'")), (QStringList{"PrintKop/5NEU"}));
    QCOMPARE(value(QStringLiteral("PrintKop"), QStringLiteral("5NEU")), QStringLiteral("2"));
}

void TestSettingsPages::renameRefusals_data()
{
    QTest::addColumn<bool>("accepted");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expectedMessage");

    // Cancelling yields the old name, which is taken: the same error as a confirmed old name.
    QTest::newRow("cancelled") << false << "" << DepartmentCommands::duplicateText();
    // Confirming the unchanged name gives the duplicate error too.
    QTest::newRow("unchanged") << true << "ALT" << DepartmentCommands::duplicateText();
    QTest::newRow("other department") << true << "ZOLL" << DepartmentCommands::duplicateText();
    QTest::newRow("too long") << true << "ABCDEFGHIJK" << DepartmentCommands::tooLongText();
    // An empty name is refused without any message.
    QTest::newRow("empty") << true << "" << QString();
}

void TestSettingsPages::renameRefusals()
{
    QFETCH(bool, accepted);
    QFETCH(QString, typed);
    QFETCH(QString, expectedMessage);
    OPEN_WITH({}, (QStringList{"ALT", "ZOLL"}));
    storeAllSettings(QStringLiteral("ALT"));
    // Whole-table snapshot; every refusal must leave it identical and keep both names listed.
    const QStringList before = variantsOf(QStringLiteral("1=1"));

    m_f.dialogs().queueInput(accepted, typed);
    click("btnAbteilungBearb");

    QCOMPARE(m_f.dialogs().messageTexts(),
             expectedMessage.isEmpty() ? QStringList() : QStringList{expectedMessage});
    QCOMPARE(variantsOf(QStringLiteral("1=1")), before);
    QCOMPARE(listed(), (QStringList{"ALT", "ZOLL"}));
}

void TestSettingsPages::deleteAsksFirst()
{
    OPEN_WITH({}, (QStringList{"ALT", "BETA", "ZOLL"}));
    storeAllSettings(QStringLiteral("BETA"));
    storeAllSettings(QStringLiteral("ZOLL"));
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("2"), QStringLiteral("ohne Abteilung"));
    // Row 1 of the sorted list ALT, BETA, ZOLL.
    list()->setCurrentCell(1, 0);
    QCOMPARE(selected(), QStringLiteral("BETA"));
    const QStringList before = variantsOf(QStringLiteral("1=1"));

    // Answer No first: the question is asked and nothing changes.
    m_f.dialogs().queueAnswer(DialogButton::No);
    click("btnAbteilungLoeschen");
    QCOMPARE(m_f.dialogs().messages().size(), 1);
    const ScriptedDialogs::Message question = m_f.dialogs().messages().first();
    QCOMPARE(question.kind, MessageKind::Confirmation);
    QCOMPARE(question.text, QStringLiteral("Wollen Sie jetzt die Abteilung BETA wirklich löschen?"));
    QCOMPARE(question.buttons, DialogButton::Yes | DialogButton::No);
    QCOMPARE(variantsOf(QStringLiteral("1=1")), before);

    m_f.dialogs().queueAnswer(DialogButton::Yes);
    click("btnAbteilungLoeschen");
    // Two messages after the second click means the Yes answer brought the second question only,
    // with no further note.
    QCOMPARE(m_f.dialogs().messages().size(), 2);
    // '%BETA' covers BETA's settings rows and its PrintAbt row alike.
    QCOMPARE(rows(QStringLiteral("TRIM(PARAMVARIANTE) LIKE '%BETA'")), 0);
    QCOMPARE(rows(QStringLiteral("TRIM(PARAMVARIANTE) LIKE '_ZOLL'")), 56);
    QCOMPARE(value(QStringLiteral("PrintPrn"), QStringLiteral("2")), QStringLiteral("ohne Abteilung"));
    QCOMPARE(listed(), (QStringList{"ALT", "ZOLL"}));
    QCOMPARE(selected(), QStringLiteral("ALT"));
    // Two remaining departments plus one entry.
    QCOMPARE(child<QComboBox>("cboDruckFilterAbteilung")->count(), 3);
}

void TestSettingsPages::emptyListTouchesNothing_data()
{
    QTest::addColumn<QStringList>("departments");
    QTest::newRow("no department") << QStringList();
    // A PrintAbt row with an empty name shows as one empty list row and is treated like no
    // department at all.
    QTest::newRow("a department row without a name") << QStringList{QString()};
}

void TestSettingsPages::emptyListTouchesNothing()
{
    QFETCH(QStringList, departments);
    OPEN_WITH({}, departments);
    // Rows under the bare kind digit, the variant used when there is no department.
    for (int kind = 1; kind <= 8; ++kind)
        m_f.setParam(QStringLiteral("PrintPrn"), QString::number(kind), QStringLiteral("Kyocera"));
    // Reloaded because these rows were stored after the page had loaded at start.
    page()->loadSettings();
    const QStringList before = variantsOf(QStringLiteral("1=1"));
    QCOMPARE(listed(), departments);

    // Both answers are queued but must stay unused: without a usable department neither button
    // asks anything.
    m_f.dialogs().queueInput(true, QStringLiteral("X"));
    m_f.dialogs().queueAnswer(DialogButton::Yes);
    click("btnAbteilungBearb");
    click("btnAbteilungLoeschen");

    QCOMPARE(m_f.dialogs().inputs().size(), 0);
    QCOMPARE(m_f.dialogs().messages().size(), 0);
    QCOMPARE(variantsOf(QStringLiteral("1=1")), before);
    // Without departments the page shows, and saves, the settings kept under the digit alone.
    QCOMPARE(child<QComboBox>("cboDruckertyp_08")->currentText(), QStringLiteral("Kyocera"));
    click("btnSpeichernAlles");
    // The 8 stored PrintPrn digit rows are updated in place, so the save still totals 43 rows, not
    // 51.
    QCOMPARE(rows(QStringLiteral("PARAMVARIANTE IN ('1','2','3','4','5','6','7','8')")), 43);
}

void TestSettingsPages::defaultsWithoutSettings()
{
    OPEN_WITH({}, (QStringList{"ALT", "LEER"}));
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("6ALT"), QStringLiteral("Kyocera"));
    m_f.setParam(QStringLiteral("PrintKop"), QStringLiteral("6ALT"), QStringLiteral("3"));
    m_f.setParam(QStringLiteral("PrintBin"), QStringLiteral("6ALT"), QStringLiteral("2"));
    m_f.setParam(QStringLiteral("PrintQue"), QStringLiteral("6ALT"), QStringLiteral("True"));
    m_f.setParam(QStringLiteral("PrintDokLink"), QStringLiteral("6ALT"), QStringLiteral("False"));
    // Selecting LEER and then ALT again reloads ALT, which was shown before its rows were stored.
    list()->setCurrentCell(1, 0);
    list()->setCurrentCell(0, 0);
    QCOMPARE(child<QComboBox>("cboDruckertyp_06")->currentText(), QStringLiteral("Kyocera"));

    // LEER has no rows at all: every control shows nothing chosen.
    list()->setCurrentCell(1, 0);
    for (int kind = 1; kind <= 8; ++kind) {
        QCOMPARE(child<QComboBox>(numbered("cboDruckertyp", kind))->currentIndex(), -1);
        QCOMPARE(child<QComboBox>(numbered("cboDruForm", kind))->currentText(), QString());
        // Spin boxes show empty text, not a number, when nothing is stored.
        QCOMPARE(child<QSpinBox>(numbered("editAnzKopien", kind))->text().trimmed(), QString());
        if (kind <= 6) {
            QCOMPARE(child<QSpinBox>(numbered("editSchacht1", kind))->text().trimmed(), QString());
            QVERIFY(!child<QCheckBox>(numbered("chkQuerformat", kind))->isChecked());
            QVERIFY(!child<QCheckBox>(numbered("chkMakeDok", kind))->isChecked());
        }
    }
    // PDF linking is on by default, unlike the other checkboxes.
    QVERIFY(child<QCheckBox>("chkMakeDok_06Link")->isChecked());
    // Saved as they are shown: copies and tray stay empty.
    click("btnSpeichernAlles");
    // Empty copies and tray are stored as empty text, and the linking default is stored as True.
    QCOMPARE(value(QStringLiteral("PrintKop"), QStringLiteral("6LEER")), QString());
    QCOMPARE(value(QStringLiteral("PrintBin"), QStringLiteral("1LEER")), QString());
    QCOMPARE(value(QStringLiteral("PrintDokLink"), QStringLiteral("6LEER")), QStringLiteral("True"));
}

void TestSettingsPages::storedValuesShown()
{
    OPEN_WITH({}, QStringList{"LAGER"});
    // A lower-case printer name, a form found in no list and a lower-case PrintQue value.
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"), QStringLiteral("hp laserjet"));
    m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("1LAGER"), QStringLiteral("Gibt-es-nicht.fr3"));
    m_f.setParam(QStringLiteral("PrintKop"), QStringLiteral("1LAGER"), QStringLiteral("4"));
    m_f.setParam(QStringLiteral("PrintBin"), QStringLiteral("1LAGER"), QStringLiteral("260"));
    m_f.setParam(QStringLiteral("PrintDok"), QStringLiteral("1LAGER"), QStringLiteral("True"));
    m_f.setParam(QStringLiteral("PrintQue"), QStringLiteral("1LAGER"), QStringLiteral("true"));
    page()->loadSettings();

    // The stored name matches the list entry regardless of case and is shown in the list's
    // spelling without adding an entry.
    QCOMPARE(child<QComboBox>("cboDruckertyp_01")->currentText(), QStringLiteral("HP LaserJet"));
    QCOMPARE(child<QComboBox>("cboDruckertyp_01")->count(), kPrinters.size());
    QCOMPARE(child<QComboBox>("cboDruForm_01")->currentText(), QStringLiteral("Gibt-es-nicht.fr3"));
    QCOMPARE(child<QSpinBox>("editAnzKopien_01")->value(), 4);
    QCOMPARE(child<QSpinBox>("editSchacht1_01")->value(), 260);
    QVERIFY(child<QCheckBox>("chkMakeDok_01")->isChecked());
    QVERIFY(!child<QCheckBox>("chkQuerformat_01")->isChecked()); // only "True" counts

    click("btnSpeichernAlles");
    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    // Saving writes back the list's spelling, keeps the unknown form name and turns the lower-case
    // true into False.
    QCOMPARE(value(QStringLiteral("PrintPrn"), QStringLiteral("1LAGER")), QStringLiteral("HP LaserJet"));
    QCOMPARE(value(QStringLiteral("PrintFrm"), QStringLiteral("1LAGER")),
             QStringLiteral("Gibt-es-nicht.fr3"));
    QCOMPARE(value(QStringLiteral("PrintKop"), QStringLiteral("1LAGER")), QStringLiteral("4"));
    QCOMPARE(value(QStringLiteral("PrintBin"), QStringLiteral("1LAGER")), QStringLiteral("260"));
    QCOMPARE(value(QStringLiteral("PrintQue"), QStringLiteral("1LAGER")), QStringLiteral("False"));
}

void TestSettingsPages::storedPrinterGoneStaysStored()
{
    OPEN_WITH({}, (QStringList{"ALT", "NEU"}));
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("7NEU"), QStringLiteral("Kyocera"));
    // A printer that is not in kPrinters.
    m_f.setParam(QStringLiteral("PrintPrn"), QStringLiteral("7ALT"), QStringLiteral("Abgebaut"));
    // ALT was loaded at open before its row existed; selecting NEU and then ALT loads both rows.
    list()->setCurrentCell(1, 0);
    QComboBox *printer = child<QComboBox>("cboDruckertyp_07");
    QCOMPARE(printer->currentText(), QStringLiteral("Kyocera"));

    list()->setCurrentCell(0, 0);
    // An unlisted printer is added as an entry with the suffix appended; the next check pins the
    // suffix text.
    QCOMPARE(printer->currentText(), QStringLiteral("Abgebaut") + FormSettingsPage::unavailableSuffix());
    QCOMPARE(printer->currentText(), QStringLiteral("Abgebaut (nicht verfügbar)"));
    click("btnSpeichernAlles");
    // Saved without the suffix, so the stored name stays unchanged, and NEU's row is not touched.
    QCOMPARE(value(QStringLiteral("PrintPrn"), QStringLiteral("7ALT")), QStringLiteral("Abgebaut"));
    QCOMPARE(value(QStringLiteral("PrintPrn"), QStringLiteral("7NEU")), QStringLiteral("Kyocera"));

    // The marked entry belonged to ALT only.
    list()->setCurrentCell(1, 0);
    // After the switch only the three kPrinters entries remain.
    QCOMPARE(printer->count(), kPrinters.size());
    QCOMPARE(printer->findText(QStringLiteral("Abgebaut"), Qt::MatchStartsWith), -1);
}

void TestSettingsPages::saveWritesAllKinds()
{
    OPEN_WITH({}, QStringList{"LAGER"});
    for (int kind = 1; kind <= 8; ++kind) {
        // kind % 3 picks kPrinters entries: kind 1 gives Etiketten-Zebra, 2 gives Kyocera and 3
        // gives HP LaserJet (cleared again below).
        child<QComboBox>(numbered("cboDruckertyp", kind))->setCurrentIndex(kind % 3);
        child<QComboBox>(numbered("cboDruForm", kind))->setEditText(QStringLiteral("F%1.fr3").arg(kind));
        child<QSpinBox>(numbered("editAnzKopien", kind))->setValue(kind);
    }
    child<QCheckBox>("chkQuerformat_02")->setChecked(true);
    child<QCheckBox>("chkMakeDok_06Link")->setChecked(false);
    child<QSpinBox>("editSchacht1_05")->setValue(12);
    QComboBox *free = child<QComboBox>("cboDruckertyp_03");
    // No printer chosen for kind 3; it is saved as empty text.
    free->setCurrentIndex(-1);
    // The save starts from the form settings page; afterwards the window shows the overview page,
    // checked below.
    m_window->showPage(MainWindow::FormSettingsPageIndex);

    click("btnSpeichernAlles");

    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    // 43 = kinds 1 to 6 with 6 keys each (36), plus PrintDokLink for kind 6 (1), plus PrintPrn,
    // PrintFrm and PrintKop for kinds 7 and 8 (6).
    QCOMPARE(rows(QStringLiteral("PARAMNAME<>'PrintAbt'")), 43);
    // Kinds 7 and 8 get no landscape, PDF, tray or linking rows, and PrintDokLink exists for kind
    // 6 alone.
    QCOMPARE(rows(QStringLiteral("PARAMVARIANTE IN ('7LAGER','8LAGER') AND PARAMNAME IN "
                                 "('PrintQue','PrintDok','PrintBin','PrintDokLink')")),
             0);
    QCOMPARE(rows(QStringLiteral("PARAMNAME='PrintDokLink'")), 1);
    QCOMPARE(value(QStringLiteral("PrintPrn"), QStringLiteral("1LAGER")), QStringLiteral("Etiketten-Zebra"));
    QCOMPARE(value(QStringLiteral("PrintPrn"), QStringLiteral("3LAGER")), QString());
    QCOMPARE(value(QStringLiteral("PrintFrm"), QStringLiteral("8LAGER")), QStringLiteral("F8.fr3"));
    QCOMPARE(value(QStringLiteral("PrintKop"), QStringLiteral("8LAGER")), QStringLiteral("8"));
    // PrintQue holds the landscape checkbox: True for kind 2, False where it is unticked.
    QCOMPARE(value(QStringLiteral("PrintQue"), QStringLiteral("2LAGER")), QStringLiteral("True"));
    QCOMPARE(value(QStringLiteral("PrintQue"), QStringLiteral("1LAGER")), QStringLiteral("False"));
    QCOMPARE(value(QStringLiteral("PrintDokLink"), QStringLiteral("6LAGER")), QStringLiteral("False"));
    QCOMPARE(value(QStringLiteral("PrintBin"), QStringLiteral("5LAGER")), QStringLiteral("12"));
    // Descriptions for people reading the table.
    const auto description = [this](const QString &name, const QString &variant) {
        return m_f
            .scalar(QStringLiteral(
                        "SELECT BESCHREIBUNG FROM tarparam WHERE PARAMNAME='%1' AND PARAMVARIANTE='%2'")
                        .arg(name, variant))
            .toString();
    };
    QCOMPARE(description("PrintPrn", "1LAGER"), QStringLiteral("Drucker für den Lieferschein."));
    QCOMPARE(description("PrintFrm", "3LAGER"), QStringLiteral("Formular für die Ladeliste/Packliste"));
    QCOMPARE(description("PrintPrn", "8LAGER"),
             QStringLiteral(
                 "Hier wird festgelegt auf welchem Drucker wird ein QR-Code-Etikett (PARAMVARIANTE = 8) "
                 "gedruckt."));
    QCOMPARE(description("PrintBin", "4LAGER"), QStringLiteral("Schacht-Nummer"));
    QCOMPARE(description("PrintDokLink", "6LAGER"), QStringLiteral("Dokument verknüpfen"));
    // Saving switches the window to the overview page.
    QCOMPARE(m_window->currentPage(), int(MainWindow::OverviewPageIndex));

    // A second save updates the same 43 rows.
    click("btnSpeichernAlles");
    QCOMPARE(rows(QStringLiteral("PARAMNAME<>'PrintAbt'")), 43);
}

void TestSettingsPages::selectionLoadsEachDepartment()
{
    OPEN_WITH({}, (QStringList{"A", "B"}));
    // A is current after open; B's form shows only once B is selected.
    m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("2A"), QStringLiteral("a.fr3"));
    m_f.setParam(QStringLiteral("PrintFrm"), QStringLiteral("2B"), QStringLiteral("b.fr3"));
    list()->setCurrentCell(1, 0);
    QCOMPARE(child<QComboBox>("cboDruForm_02")->currentText(), QStringLiteral("b.fr3"));
    // Edits not saved are dropped by a change of department.
    child<QComboBox>("cboDruForm_02")->setEditText(QStringLiteral("x.fr3"));
    list()->setCurrentCell(0, 0);
    QCOMPARE(child<QComboBox>("cboDruForm_02")->currentText(), QStringLiteral("a.fr3"));
    list()->setCurrentCell(1, 0);
    QCOMPARE(child<QComboBox>("cboDruForm_02")->currentText(), QStringLiteral("b.fr3"));
    // The service's current department follows the list selection.
    QCOMPARE(m_f.service().departments().current()->name, QStringLiteral("B"));
}

void TestSettingsPages::formLists()
{
    OPEN_WITH({}, QStringList{"LAGER"});
    // The forms tree lives under the fixture's folder.
    const QString forms = m_f.folder() + QStringLiteral("/forms/");
    // Each kind's form combo lists one subfolder; the files are empty because only their names
    // matter.
    for (const QString &file :
         {"Etiketten/b.fr3", "Etiketten/A.fr3", "Etiketten/c.FR3", "Etiketten/notiz.txt",
          "Lieferschein/LS.fr3", "Auftrag/z.fr3", "Auftrag/Y.fr3"}) {
        QFile out(forms + file);
        QVERIFY2(out.open(QIODevice::WriteOnly), qPrintable(file));
    }
    // A directory named like a form, which must not be listed.
    QDir(forms).mkpath(QStringLiteral("Etiketten/ordner.fr3"));
    // Refilled because the files appeared after the page filled its lists at start.
    page()->fillLists();

    const auto entries = [this](int kind) {
        QStringList result;
        const QComboBox *box = child<QComboBox>(numbered("cboDruForm", kind));
        for (int i = 0; i < box->count(); ++i)
            result << box->itemText(i);
        return result;
    };
    // Kinds 7 and 8 both list Etiketten: .fr3 in any case, without the .txt file or the directory,
    // sorted ignoring case (A, b, c).
    QCOMPARE(entries(7), (QStringList{"A.fr3", "b.fr3", "c.FR3"}));
    QCOMPARE(entries(8), entries(7));
    // Kind 2 lists Auftrag, Y before z ignoring case; kind 1 lists Lieferschein.
    QCOMPARE(entries(2), (QStringList{"Y.fr3", "z.fr3"}));
    QCOMPARE(entries(1), QStringList{"LS.fr3"});
    // No folder exists for kind 6, giving an empty list.
    QCOMPARE(entries(6), QStringList());
    // The form combo's tooltip is its folder; canonical paths make the comparison independent of
    // separators and symlinks.
    QCOMPARE(QDir(child<QComboBox>("cboDruForm_08")->toolTip()).canonicalPath(),
             QDir(forms + QStringLiteral("Etiketten")).canonicalPath());
    // Refilling the form lists leaves the printer lists at the three kPrinters.
    QCOMPARE(child<QComboBox>("cboDruckertyp_05")->count(), kPrinters.size());
}

void TestSettingsPages::wheelStep()
{
    OPEN_WITH({}, QStringList{"LAGER"});
    // A short window makes the scroll area's content taller than its viewport.
    m_window->resize(1000, 500);
    auto *area = child<QScrollArea>("sbFormulare");
    // Lets the resize and layout take effect before the scroll range is read.
    QTest::qWait(50);
    QScrollBar *bar = area->verticalScrollBar();
    // More than 40 leaves room for the two steps of 10 below without hitting the end.
    QVERIFY(bar->maximum() > 40);
    bar->setValue(0);
    const QPointF at(20, 20);
    // -120 is one wheel notch downward, and it moves the bar by exactly 10.
    QWheelEvent down(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -120), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &down);
    QCOMPARE(bar->value(), 10);
    // Half notches add up: two of -60 move 10 together, 10 + 10 = 20.
    QWheelEvent half(at, area->viewport()->mapToGlobal(at), QPoint(), QPoint(0, -60), Qt::NoButton,
                     Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(area->viewport(), &half);
    QApplication::sendEvent(area->viewport(), &half);
    QCOMPARE(bar->value(), 20);
}

void TestSettingsPages::familyHidesInspectionSlips()
{
    // ProgTyp=1 in the ini selects family 1 at start.
    OPEN_WITH("[Options]\nProgTyp=1\n", QStringList{"LAGER"});
    // Family 1 hides kind 6's group but keeps kind 7's.
    QVERIFY(child<QGroupBox>("grpFormular_06")->isHidden());
    QVERIFY(!child<QGroupBox>("grpFormular_07")->isHidden());
    QVERIFY(child<QRadioButton>("grpProgTyp_1")->isChecked());
    // Still saved from the hidden controls.
    click("btnSpeichernAlles");
    // 7 rows for kind 6: its 6 keys plus PrintDokLink.
    QCOMPARE(rows(QStringLiteral("PARAMVARIANTE='6LAGER'")), 7);
    // A change of family applies at the next start.
    child<QRadioButton>("grpProgTyp_0")->click();
    // The operator setting changes at the click while the page layout keeps the start's family.
    QCOMPARE(m_f.service().operatorSettings().programFamily, 0);
    QVERIFY(child<QGroupBox>("grpFormular_06")->isHidden());
}

void TestSettingsPages::protocolBox_data()
{
    QTest::addColumn<QString>("file");
    QTest::addColumn<bool>("fillsDefault");
    // An empty field is filled with the default file on ticking; a filled one is kept.
    QTest::newRow("empty field") << "" << true;
    QTest::newRow("filled field") << "/var/log/spoolex.txt" << false;
}

void TestSettingsPages::protocolBox()
{
    QFETCH(QString, file);
    QFETCH(bool, fillsDefault);
    OPEN_WITH({}, QStringList{"LAGER"});
    auto *box = child<QCheckBox>("chkShowProt");
    auto *field = child<QLineEdit>("editShowProtFile");
    field->setText(file);
    // The default is appPath joined directly with the file name.
    const QString expected =
        fillsDefault ? m_f.service().config().appPath + QStringLiteral("SpoolexProtokoll.txt") : file;

    // Ticking updates both the operator flag and the file at once.
    box->click();
    QCOMPARE(field->text(), expected);
    QVERIFY(m_f.service().operatorSettings().protocolEnabled);
    QCOMPARE(m_f.service().operatorSettings().protocolFile, expected);
    box->click(); // unticking leaves the file alone
    QCOMPARE(field->text(), expected);
    QVERIFY(!m_f.service().operatorSettings().protocolEnabled);
}

void TestSettingsPages::intervalAppliedAtOnce()
{
    // The ini's 5 seconds show up as a 5000 ms timer.
    OPEN_WITH("[Options]\nTimerInterval=5\n", QStringList{"LAGER"});
    QTimer &timer = m_f.service().timer();
    // Started here because open() stopped it; the restart check needs a running timer.
    timer.start();
    auto *field = child<QSpinBox>("seditInterval");
    QCOMPARE(field->value(), 5);

    field->setValue(10);
    // Not applied yet: stored at close, used from the next start.
    QCOMPARE(timer.interval(), 5000);
    QCOMPARE(m_f.service().operatorSettings().timerInterval, 10);

    // After 1.2 s, a timer still counting from its start above would have at most 8.8 s left of a
    // 10 s interval. More than 9.5 s below shows the click restarted it.
    QTest::qWait(1200);
    click("btnAllgEinstOk");
    // The click applies the interval: 10 seconds become 10000 ms.
    QCOMPARE(timer.interval(), 10000);
    QVERIFY(timer.isActive());
    // Re-armed: one full new interval from the click.
    QVERIFY2(timer.remainingTime() > 9500, qPrintable(QString::number(timer.remainingTime())));

    // Values outside 2 to 100 are clamped: 1 becomes 2 and 500 becomes 100.
    field->setValue(1);
    QCOMPARE(field->value(), 2);
    field->setValue(500);
    QCOMPARE(field->value(), 100);
    // Stopped so no timeout fires after the test ends.
    timer.stop();
}

void TestSettingsPages::departmentsOutsideAsciiEndToEnd_data()
{
    QTest::addColumn<QString>("department");
    // Names with umlauts and ß, each within ten characters.
    QTest::newRow("Kühlung") << QStringLiteral("Kühlung");
    QTest::newRow("Büro") << QStringLiteral("Büro");
    QTest::newRow("Maße") << QStringLiteral("Maße");
}

// Created on the page, settings saved on the page, a job of the department printed with them.
void TestSettingsPages::departmentsOutsideAsciiEndToEnd()
{
    QFETCH(QString, department);
    OPEN_WITH("[Options]\nTimerInterval=5\n", QStringList{"LAGER"});
    // The fixture's form program, whose calls standInCalls() reads back below.
    m_f.installStandInFormProgram();

    m_f.dialogs().queueInput(true, department);
    click("btnAbteilungNeu");
    QCOMPARE(selected(), department);
    // Index 2 of kPrinters is Kyocera.
    child<QComboBox>("cboDruckertyp_01")->setCurrentIndex(2);
    child<QComboBox>("cboDruForm_01")->setEditText(QStringLiteral("LS.fr3"));
    child<QSpinBox>("editAnzKopien_01")->setValue(2);
    click("btnSpeichernAlles");
    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    // The new department's 43 settings rows; LAGER has none.
    QCOMPARE(rows(QStringLiteral("PARAMNAME<>'PrintAbt'")), 43);

    // Shown again after another department was selected.
    list()->setCurrentCell(listed().indexOf(QStringLiteral("LAGER")), 0);
    // LAGER has no rows, so no printer is chosen there.
    QCOMPARE(child<QComboBox>("cboDruckertyp_01")->currentIndex(), -1);
    list()->setCurrentCell(listed().indexOf(department), 0);
    QCOMPARE(child<QComboBox>("cboDruckertyp_01")->currentText(), QStringLiteral("Kyocera"));

    // A job for the new department; tick() runs one poll by hand while the timer stays stopped.
    const int id = m_f.insertJob({0, department, 4711, 1});
    m_f.service().tick();
    QCOMPARE(m_f.dialogs().messageTexts(), QStringList());
    QCOMPARE(m_f.row(id), QVariantMap()); // printed and deleted
    const QList<QStringList> calls = m_f.standInCalls();
    QCOMPARE(calls.size(), 1);
    // The printer, form and copies saved on the page reach the form program's arguments.
    QVERIFY2(calls.first().contains(QStringLiteral("arg=/DRUCKER=Kyocera")),
             qPrintable(calls.first().join(u' ')));
    QVERIFY(calls.first().contains(QStringLiteral("arg=/REPORT=LS.fr3")));
    QVERIFY(calls.first().contains(QStringLiteral("arg=/KOPIEN=2")));

    // Renamed and deleted with its rows.
    m_f.dialogs().queueInput(true, department + QStringLiteral("2"));
    click("btnAbteilungBearb");
    // All 43 rows moved to the new variant, e.g. 1Kühlung2.
    QCOMPARE(rows(QStringLiteral("TRIM(PARAMVARIANTE) LIKE '_%1'").arg(department + QStringLiteral("2"))),
             43);
    m_f.dialogs().queueAnswer(DialogButton::Yes);
    click("btnAbteilungLoeschen");
    // Across creation, save, print, rename and delete, the only message is the delete question.
    QCOMPARE(m_f.dialogs().messageTexts().size(), 1);
    // Only LAGER's PrintAbt row remains.
    QCOMPARE(rows(), 1);
    QCOMPARE(listed(), QStringList{"LAGER"});
}

// QTEST_MAIN supplies main(); the moc include is needed because the Q_OBJECT class is declared in
// a .cpp file.
QTEST_MAIN(TestSettingsPages)
#include "TestSettingsPages.moc"

/*
 * Checks the naming rules of the report jobs without a database or printer.
 * FolderPlaceholders::fill replaces the brace placeholders of a document folder template with
 * order values, in a fixed order and in any letter case. It turns each value into a single path
 * name and collapses doubled separators. fixedParent returns the folders of a template above its
 * first placeholder level. InspectionSlipPdfName builds a slip's PDF path from folder, article
 * number, inventory number, date and time; FormFolders maps job kinds to form subfolders and
 * creates them; ReportJobStatements returns SQL text as lists of lines with quoted literals.
 */
#include "reportjobs/FolderPlaceholders.h"
#include "reportjobs/FormFolders.h"
#include "reportjobs/InspectionSlipPdfName.h"
#include "reportjobs/ReportJobStatements.h"

#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

// Folder templates, PDF names and the statements' texts: what other programs and administrators
// read from the service.
class TestReportJobNames : public QObject
{
    Q_OBJECT

private slots:
    void placeholders_data();
    void placeholders();
    void placeholderOrderFillsLaterOnes();
    void placeholderValuesCleaned_data();
    void placeholderValuesCleaned();
    void fixedParent_data();
    void fixedParent();
    void pdfName_data();
    void pdfName();
    void formFolders();
    void statementTexts();
};

void TestReportJobNames::placeholders_data()
{
    QTest::addColumn<QString>("folderTemplate");
    QTest::addColumn<QString>("expected");
    // QDir::separator is a backslash on Windows and a slash elsewhere, so the last row's input and
    // expected value depend on the platform.
    const QString sep = QDir::separator();
    // With empty values, {ARTNR} leaves D:\Dok\\Pruef, and the doubled backslash collapses to one.
    QTest::newRow("article placeholder removed, pair collapsed")
        << QStringLiteral("D:\\Dok\\{ARTNR}\\Pruef") << QStringLiteral("D:\\Dok\\Pruef");
    // Both {AuftrNr} and {nr} take the order number. The others take contact, event name, event
    // place, status text, branch and article number, with nothing inserted between adjacent
    // placeholders.
    QTest::newRow("every placeholder, any case")
        << QStringLiteral("X\\{kontakt}\\{AuftrNr}-{nr}\\{VANAME}{vaort}{Status}{filiale}{ARTNR}")
        << QStringLiteral("X\\Kunde\\4711-4711\\FestHalleOffenA1A-100");
    // Three backslashes follow Dok: the first pair becomes one and the third belongs to no pair,
    // so two remain.
    QTest::newRow("three backslashes: one pass leaves two")
        << QStringLiteral("D:\\Dok\\\\\\x") << QStringLiteral("D:\\Dok\\\\x");
    // The leading double backslash of a network path is not collapsed.
    QTest::newRow("network share keeps its prefix")
        << QStringLiteral("\\\\server\\dok\\{KONTAKT}\\x") << QStringLiteral("\\\\server\\dok\\Kunde\\x");
    QTest::newRow("no placeholders") << QStringLiteral("/srv/dok") << QStringLiteral("/srv/dok");
    // On Linux, for example, /srv//{FILIALE}/x becomes /srv/A1/x.
    QTest::newRow("native separators collapse too")
        << QStringLiteral("/srv") + sep + sep + QStringLiteral("{FILIALE}") + sep + QStringLiteral("x")
        << (sep == QLatin1String("\\") ? QStringLiteral("/srv\\A1\\x") : QStringLiteral("/srv/A1/x"));
}

void TestReportJobNames::placeholders()
{
    QFETCH(QString, folderTemplate);
    QFETCH(QString, expected);
    FolderPlaceholderValues values;
    values.contact = QStringLiteral("Kunde");
    values.orderNumber = QStringLiteral("4711");
    values.eventName = QStringLiteral("Fest");
    values.eventPlace = QStringLiteral("Halle");
    values.statusText = QStringLiteral("Offen");
    values.branch = QStringLiteral("A1");
    values.articleNumber = QStringLiteral("A-100");
    // Only the first row's template contains this text, so only that row runs with all values
    // empty.
    if (folderTemplate.contains(QLatin1String("ARTNR}\\Pruef")))
        values = FolderPlaceholderValues(); // the inspection slip fills with empty values
    QCOMPARE(FolderPlaceholders::fill(folderTemplate, values), expected);
}

void TestReportJobNames::placeholderOrderFillsLaterOnes()
{
    // The contact is filled first, so a placeholder inside it is filled by a later step.
    FolderPlaceholderValues values;
    // {KONTAKT} becomes {NR}, which the later order-number step turns into 12; braces survive the
    // value cleaning.
    values.contact = QStringLiteral("{NR}");
    values.orderNumber = QStringLiteral("12");
    QCOMPARE(FolderPlaceholders::fill(QStringLiteral("{KONTAKT}"), values), QStringLiteral("12"));
    // ... but not the other way round.
    values = FolderPlaceholderValues();
    // The article number is filled last, so the {KONTAKT} it brings in stays as plain text.
    values.articleNumber = QStringLiteral("{KONTAKT}");
    QCOMPARE(FolderPlaceholders::fill(QStringLiteral("{ARTNR}"), values), QStringLiteral("{KONTAKT}"));
}

void TestReportJobNames::placeholderValuesCleaned_data()
{
    // Order data stands in one name each: it can neither leave the template's folder nor add
    // levels of its own.
    QTest::addColumn<QString>("value");
    // Each expected path shows the cleaned value between /dok/ and /x.
    QTest::addColumn<QString>("expected");
    QTest::newRow("ordinary") << "Müller GmbH & Co. KG"
                              << "/dok/Müller GmbH & Co. KG/x";
    // A slash or backslash in a value becomes _, so the value stays a single folder level.
    QTest::newRow("slash") << "A/B"
                           << "/dok/A_B/x";
    QTest::newRow("backslash") << "A\\B"
                               << "/dok/A_B/x";
    // A value made only of dots becomes _.
    QTest::newRow("parent folder") << ".."
                                   << "/dok/_/x";
    QTest::newRow("this folder") << "."
                                 << "/dok/_/x";
    // Here only the separator is replaced; .._.. is an ordinary name, not a path step.
    QTest::newRow("parent of the parent") << "../.."
                                          << "/dok/.._../x";
    QTest::newRow("absolute path") << "/etc/passwd"
                                   << "/dok/_etc_passwd/x";
    // In C:\\srv the colon and both backslashes each become _, giving C___srv.
    QTest::newRow("drive and share") << "C:\\\\srv"
                                     << "/dok/C___srv/x";
    // Each of * ? " < > | becomes _.
    QTest::newRow("reserved characters") << "a*b?c\"d<e>f|g"
                                         << "/dok/a_b_c_d_e_f_g/x";
    QTest::newRow("control characters") << QStringLiteral("a\tb\nc") << "/dok/a_b_c/x";
    // An empty value leaves /dok//x, and collapsing the doubled separator removes the level.
    QTest::newRow("empty removes the level") << ""
                                             << "/dok/x";
}

void TestReportJobNames::placeholderValuesCleaned()
{
    QFETCH(QString, value);
    QFETCH(QString, expected);
    FolderPlaceholderValues values;
    // The same value for contact and event name checks that both placeholders are cleaned alike.
    values.contact = value;
    values.eventName = value;
    QCOMPARE(FolderPlaceholders::fill(QStringLiteral("/dok/{KONTAKT}/x"), values), expected);
    QCOMPARE(FolderPlaceholders::fill(QStringLiteral("/dok/{VANAME}/x"), values), expected);
}

void TestReportJobNames::fixedParent_data()
{
    QTest::addColumn<QString>("folderTemplate");
    QTest::addColumn<QString>("expected");
    // The result stops above the first level holding a placeholder, whether the placeholder fills
    // the level or is only part of its name.
    QTest::newRow("placeholder as a level") << "/srv/dok/{KONTAKT}/{AUFTRNR}"
                                            << "/srv/dok";
    QTest::newRow("placeholder inside a name") << "/srv/dok/Auftrag {nr}"
                                               << "/srv/dok";
    // Without any placeholder, the last level is dropped all the same.
    QTest::newRow("no placeholder: the parent") << "/srv/dok/auftraege"
                                                << "/srv/dok";
    QTest::newRow("doubled separators collapse") << "/srv//dok//{FILIALE}"
                                                 << "/srv/dok";
    // A template that starts with a placeholder has no fixed parent, so the result is empty.
    QTest::newRow("no separator before the placeholder") << "{KONTAKT}/x"
                                                         << "";
}

void TestReportJobNames::fixedParent()
{
    QFETCH(QString, folderTemplate);
    QFETCH(QString, expected);
    QCOMPARE(FolderPlaceholders::fixedParent(folderTemplate), expected);
}

void TestReportJobNames::pdfName_data()
{
    QTest::addColumn<QString>("folder");
    QTest::addColumn<QString>("article");
    QTest::addColumn<QString>("inventory");
    QTest::addColumn<QString>("expectedPath");
    // Expected file names are the cleaned inventory number, a space, and the date and time as
    // dd-MM-yyyy-hh-mm-ss.
    QTest::addColumn<QString>("expectedFile");
    // INV 4711.2 becomes INV_47112: the space turns into _ and the dot is dropped. The article
    // number A-100 becomes a subfolder.
    QTest::newRow("example") << QStringLiteral("D:\\Dok") << QStringLiteral("A-100")
                             << QStringLiteral("INV 4711.2")
                             << QStringLiteral("D:\\Dok\\A-100\\INV_47112 10-12-2024-15-42-07.pdf")
                             << QStringLiteral("INV_47112 10-12-2024-15-42-07.pdf");
    // A separator at the end of the folder is not doubled.
    QTest::newRow("folder ending in a separator")
        << QStringLiteral("D:\\Dok\\") << QStringLiteral("A-100") << QStringLiteral("X1")
        << QStringLiteral("D:\\Dok\\A-100\\X1 10-12-2024-15-42-07.pdf")
        << QStringLiteral("X1 10-12-2024-15-42-07.pdf");
    // Without an article number, the file lies directly in the folder.
    QTest::newRow("no article number") << QStringLiteral("D:\\Dok") << QString() << QStringLiteral("X1")
                                       << QStringLiteral("D:\\Dok\\X1 10-12-2024-15-42-07.pdf")
                                       << QStringLiteral("X1 10-12-2024-15-42-07.pdf");
    QTest::newRow("one-character inventory number is cleaned too")
        << QStringLiteral("D:\\Dok") << QStringLiteral("A") << QStringLiteral("/")
        << QStringLiteral("D:\\Dok\\A\\_ 10-12-2024-15-42-07.pdf")
        << QStringLiteral("_ 10-12-2024-15-42-07.pdf");
    // The inventory number "." loses its only character, so the file name begins with the space
    // before the time stamp.
    QTest::newRow("a dot alone disappears")
        << QStringLiteral("D:\\Dok") << QStringLiteral("A") << QStringLiteral(".")
        << QStringLiteral("D:\\Dok\\A\\ 10-12-2024-15-42-07.pdf")
        << QStringLiteral(" 10-12-2024-15-42-07.pdf");
    // An article number made only of dots becomes _, unlike in the inventory number, where dots
    // are removed.
    QTest::newRow("article number cannot leave the folder")
        << QStringLiteral("D:\\Dok") << QStringLiteral("..") << QStringLiteral("X1")
        << QStringLiteral("D:\\Dok\\_\\X1 10-12-2024-15-42-07.pdf")
        << QStringLiteral("X1 10-12-2024-15-42-07.pdf");
    // In ..\x<tab>y the dots are dropped, and the backslash and the tab each become _, giving
    // _x_y.
    QTest::newRow("inventory number with backslash and control characters")
        << QStringLiteral("D:\\Dok") << QStringLiteral("A") << QStringLiteral("..\\x\ty")
        << QStringLiteral("D:\\Dok\\A\\_x_y 10-12-2024-15-42-07.pdf")
        << QStringLiteral("_x_y 10-12-2024-15-42-07.pdf");
    QTest::newRow("article number with separators")
        << QStringLiteral("D:\\Dok") << QStringLiteral("A/1\\2") << QStringLiteral("X1")
        << QStringLiteral("D:\\Dok\\A_1_2\\X1 10-12-2024-15-42-07.pdf")
        << QStringLiteral("X1 10-12-2024-15-42-07.pdf");
}

void TestReportJobNames::pdfName()
{
    QFETCH(QString, folder);
    QFETCH(QString, article);
    QFETCH(QString, inventory);
    QFETCH(QString, expectedPath);
    QFETCH(QString, expectedFile);
    const QDate date(2024, 12, 10);
    const QTime time(15, 42, 7);
    // The backslash is passed explicitly, so the backslash-style expectations hold on any
    // platform; fileName returns the part after the last separator.
    const QString path = InspectionSlipPdfName::path(folder, article, inventory, date, time, u'\\');
    QCOMPARE(path, expectedPath);
    QCOMPARE(InspectionSlipPdfName::fileName(path), expectedFile);

    // With the platform's separator the same name comes out below a platform folder.
    const QString native =
        InspectionSlipPdfName::path(QStringLiteral("/srv/dok"), article, inventory, date, time);
    QCOMPARE(InspectionSlipPdfName::fileName(native), expectedFile);
    QVERIFY(native.startsWith(QStringLiteral("/srv/dok")));
}

void TestReportJobNames::formFolders()
{
    const QString sep = QDir::separator();
    // Kinds 4 and 6 have folders of their own, 8 shares the folder of 7, and 9 has none. A
    // trailing separator on the base is not doubled.
    QCOMPARE(FormFolders::folder(QStringLiteral("/f"), 4),
             QStringLiteral("/f") + sep + "LagerFahrzeugLadeschein");
    QCOMPARE(FormFolders::folder(QStringLiteral("/f") + sep, 6),
             QStringLiteral("/f") + sep + "LagerPruefzettel");
    QCOMPARE(FormFolders::folder(QStringLiteral("/f"), 8), FormFolders::folder(QStringLiteral("/f"), 7));
    // templatePath puts the template name inside the folder of the kind.
    QCOMPARE(FormFolders::templatePath(QStringLiteral("/f"), 7, QStringLiteral("E.fr3")),
             QStringLiteral("/f") + sep + "Etiketten" + sep + "E.fr3");
    QVERIFY(FormFolders::folder(QStringLiteral("/f"), 9).isEmpty());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    ScriptedDialogs dialogs;
    // In an empty base folder, ensureAll creates all seven form folders and shows no message;
    // entryList sorts them by name for the comparison.
    QVERIFY(FormFolders::ensureAll(dir.path(), dialogs));
    QVERIFY(dialogs.messages().isEmpty());
    const QStringList expected = {"Auftrag",         "Etiketten",        "LagerFahrzeugLadeschein",
                                  "LagerPackzettel", "LagerPruefzettel", "Lieferschein",
                                  "Rueckschein"};
    QCOMPARE(QDir(dir.path()).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name), expected);
    QVERIFY(FormFolders::ensureAll(dir.path(), dialogs)); // existing folders are fine

    // A form folder whose parent is missing: one level only, a warning per kind, the rest goes on.
    const QString missing = dir.filePath(QStringLiteral("nicht/da"));
    // Since nicht/da does not exist, none of the seven folders can be made: ensureAll returns
    // false and shows one message per folder.
    QVERIFY(!FormFolders::ensureAll(missing, dialogs));
    QCOMPARE(dialogs.messages().size(), 7);
    QCOMPARE(dialogs.messages().first().kind, MessageKind::Warning);
    QVERIFY(dialogs.messages().first().soundBefore);
    // The first warning names the folder of kind 1 and plays a sound before it.
    QCOMPARE(dialogs.messages().first().text, QStringLiteral("Das Verzeichnis ") +
                                                  FormFolders::folder(missing, 1) +
                                                  QStringLiteral("\n konnte nicht angelegt werden!"));
}

void TestReportJobNames::statementTexts()
{
    // An inventory number with an apostrophe and a backslash, and BEREICH as the column for the
    // top group.
    const QStringList label = ReportJobStatements::articleForLabel(
        QStringLiteral("O'Brien\\1"), QStringLiteral("BEREICH"), DatabaseType::MySQL);
    QCOMPARE(label.size(), 14);
    QCOMPARE(label.at(5),
             QStringLiteral("MART.BEREICH Obergruppe,MART.GRUPPE Gruppe,MART.UNTGRUPPE Untergruppe,"));
    QCOMPARE(label.at(11),
             QStringLiteral("LEFT OUTER JOIN ~SETPOS  SETPOS  ON MARTEINZ.ARTNR=SETPOS.ARTNR AND "
                            "MARTEINZ.LFDNR=SETPOS.LFDNR"));
    // For MySQL both the apostrophe and the backslash are doubled, so the literal reads
    // O''Brien\\1.
    QCOMPARE(label.last(), QStringLiteral("where MARTEINZ.INVENTARNR='O''Brien\\\\1'"));

    // A negative ID is written as given. The 16 lines begin with the slip's columns and end with
    // the ID condition.
    const QStringList slip = ReportJobStatements::inspectionSlip(-5);
    QCOMPARE(slip.size(), 16);
    QCOMPARE(slip.first(), QStringLiteral("select PRUEFZETTEL.*,"));
    QCOMPARE(slip.last(), QStringLiteral("where ID=-5"));

    // One value per line, each with its trailing comma. For MSSQL the path column gets a single
    // backslash and the flag gets 0, and the last argument, 3, fills the final column.
    QCOMPARE(
        ReportJobStatements::insertDocumentLink(QStringLiteral("A-100"), 2, QStringLiteral("X 1.pdf"), 3,
                                                DatabaseType::MSSQL),
        QStringList({"INSERT INTO ~MARTBILD (ARTNR,LFDNR,DATEINAME,PFADNAME,BILDKENNZ,ZU_LFDNR) VALUES (",
                     "'A-100',", "2,", "'X 1.pdf',", "'\\',", "0,", "3)"}));
    // MySQL reads a backslash in a literal as an escape: the single backslash is written doubled.
    QCOMPARE(ReportJobStatements::insertDocumentLink(QString(), 1, QString(), 0, DatabaseType::MySQL).at(4),
             QStringLiteral("'\\\\',"));
    // The apostrophe of the article number is doubled here too, and the statement is a single
    // line.
    QCOMPARE(ReportJobStatements::highestDocumentNumber(QStringLiteral("A'1"), DatabaseType::MSSQL),
             QStringList({"SELECT Max(LFDNR) As MAXNR FROM ~MARTBILD WHERE ARTNR='A''1'"}));
}

QTEST_GUILESS_MAIN(TestReportJobNames)
#include "TestReportJobNames.moc"

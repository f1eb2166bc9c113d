/*
 * Data-driven tests of the startup configuration reader. They cover how command-line switches set
 * the INI file, short name and password; where the INI file is looked up; how INI keys map to
 * configuration fields with their defaults and limits; the message for an unknown database type;
 * table-prefix normalisation; and the password scrambling rule. init() gives each test function a
 * fresh temporary folder, which folders() divides into common, windows and program subfolders that
 * replace the system folders for the reader. ScriptedDialogs records shown messages so they can be
 * compared as text, and testNames() supplies fixed computer and login names.
 */
#include "config/DatabaseType.h"
#include "config/PasswordScrambler.h"
#include "config/StartupConfigReader.h"
#include "config/TablePrefix.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// %1 is the type word as shown, empty when the key is missing or empty. Tests compare whole
// strings, so the text must match the reader's output character for character, including the blank
// before the final period.
const QString kTypeMessage = QStringLiteral("Fehler bei der Initialisierung des Datenbanktyps. Der "
                                            "Datenbanktyp \"%1\" ist unzulässig. Bitte INI-Datei ändern .");

SystemNames testNames()
{
    // The computer name has 19 characters, so the 15-character cut for /NC is visible in the
    // results.
    return {QStringLiteral("LAGER-PC-HALLE-NORD"), QStringLiteral("mmeier")};
}

// Creates missing parent folders. Returns true only when the file opened and every byte was
// written.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

// One field of the configuration by its INI-facing name, so a table row can name what it checks.
QString field(const StartupConfig &config, const QString &name)
{
    // Booleans become "true"/"false" and numbers become decimal text, so every row compares
    // strings. An unknown name stops the run through qFatal instead of passing silently.
    if (name == QLatin1String("appPath"))
        return config.appPath;
    if (name == QLatin1String("updatePath"))
        return config.updatePath;
    if (name == QLatin1String("formPath"))
        return config.formPath;
    if (name == QLatin1String("display"))
        return config.databaseDisplayName;
    if (name == QLatin1String("databaseName"))
        return config.databaseName;
    if (name == QLatin1String("server"))
        return config.serverName;
    if (name == QLatin1String("useSqlUser"))
        return config.useSqlUser ? QStringLiteral("true") : QStringLiteral("false");
    if (name == QLatin1String("type"))
        return databaseTypeWord(config.databaseType);
    if (name == QLatin1String("typeWord"))
        return config.serverTypeWord;
    if (name == QLatin1String("prefix"))
        return config.tablePrefix;
    if (name == QLatin1String("user"))
        return config.sqlUser;
    if (name == QLatin1String("password"))
        return config.sqlPassword;
    if (name == QLatin1String("odbcDriver"))
        return config.odbcDriver;
    if (name == QLatin1String("formProgramTimeout"))
        return QString::number(config.formProgramTimeoutSeconds);
    if (name == QLatin1String("protocolMaxLines"))
        return QString::number(config.protocolMaxLines);
    if (name == QLatin1String("end"))
        return config.endRequested ? QStringLiteral("true") : QStringLiteral("false");
    qFatal("unknown field %s", qPrintable(name));
}

} // namespace

// Each slot with a matching _data slot runs once per row added there.
class TestStartupConfig : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void commandLine_data();
    void commandLine();
    void locateConfigFile_data();
    void locateConfigFile();
    void noConfigurationFileAnywhere();
    void iniSwitchReadsFromWindowsFolder();

    void configKeys_data();
    void configKeys();
    void unknownTypeMessage_data();
    void unknownTypeMessage();

    void tablePrefix_data();
    void tablePrefix();
    void passwordRoundTrip_data();
    void passwordRoundTrip();
    void passwordRuleIsStable();

private:
    Folders folders() const;
    // init() replaces it before every test function, so files written by one test never reach the
    // next.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestStartupConfig::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

Folders TestStartupConfig::folders() const
{
    Folders folders;
    // Only paths are built here; writeFile() creates the folders when a test needs them.
    folders.commonDocuments = m_dir->filePath(QStringLiteral("common"));
    folders.windows = m_dir->filePath(QStringLiteral("windows"));
    folders.program = m_dir->filePath(QStringLiteral("program"));
    return folders;
}

void TestStartupConfig::commandLine_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("iniFile");
    QTest::addColumn<QString>("shortName");
    QTest::addColumn<QString>("password");

    // With empty folders, locateConfigFile() returns the bare default name, so rows without /K
    // expect that name unchanged.
    const QString located = QStringLiteral("KELVOR.INI");
    QTest::newRow("no switches") << QStringList{} << located << ""
                                 << "";
    // The switch letter is matched in any case; the value keeps its case and gets ".INI" appended.
    QTest::newRow("/k=Test: lower case switch, value case kept") << QStringList{"/k=Test"} << "Test.INI"
                                                                 << ""
                                                                 << "";
    // The value is taken from the fourth character on, whatever the third is, so "/KX" gives an
    // empty name and just ".INI".
    QTest::newRow("/KX: value starts at the fourth character") << QStringList{"/KX"} << ".INI"
                                                               << ""
                                                               << "";
    QTest::newRow("/K with a folder") << QStringList{"/K=C:\\Daten\\Filiale"} << "C:\\Daten\\Filiale.INI"
                                      << ""
                                      << "";
    // The 300 characters are cut to 255 before ".INI" is appended.
    QTest::newRow("/K value cut at 255")
        << QStringList{"/K=" + QString(300, u'x')} << QString(255, u'x') + ".INI"
        << ""
        << "";
    QTest::newRow("/U") << QStringList{"/U=Meier"} << located << "Meier"
                        << "";
    // Twelve characters are cut to ten.
    QTest::newRow("/U cut at ten") << QStringList{"/U=ABCDEFGHIJKL"} << located << "ABCDEFGHIJ"
                                   << "";
    QTest::newRow("/U any third character") << QStringList{"/u:meier"} << located << "meier"
                                            << "";
    // An empty /P= value yields one blank, not an empty password.
    QTest::newRow("/P= gives one blank") << QStringList{"/P="} << located << ""
                                         << " ";
    QTest::newRow("/P cut at ten") << QStringList{"/p=Geheimnis123"} << located << ""
                                   << "Geheimnis1";
    // The 19-character computer name is cut to 15, ending in "HALLE-".
    QTest::newRow("/NC: computer name, at most 15") << QStringList{"/NC"} << located << "LAGER-PC-HALLE-"
                                                    << "";
    QTest::newRow("/NU: login name") << QStringList{"/nu"} << located << "mmeier"
                                     << "";
    // Switches apply in order, so whichever of /U and /NC comes later sets the short name.
    QTest::newRow("/U=Meier /NC: the later wins")
        << QStringList{"/U=Meier", "/NC"} << located << "LAGER-PC-HALLE-"
        << "";
    QTest::newRow("/NC /U=Meier: the later wins") << QStringList{"/NC", "/U=Meier"} << located << "Meier"
                                                  << "";
    // Arguments not starting with '/' leave all three fields untouched.
    QTest::newRow("other arguments ignored") << QStringList{"Meier", "-U=x", "K=y"} << located << ""
                                             << "";
    QTest::newRow("all switches") << QStringList{"/K=a", "/U=b", "/P=c"} << "a.INI"
                                  << "b"
                                  << "c";
}

void TestStartupConfig::commandLine()
{
    QFETCH(QStringList, arguments);
    QFETCH(QString, iniFile);
    QFETCH(QString, shortName);
    QFETCH(QString, password);

    const StartupConfigReader reader(folders(), testNames());
    StartupConfig config;
    // Sets the located name first, so the row can show /K replacing it or its absence keeping it.
    config.iniFile = reader.locateConfigFile();
    reader.applyCommandLine(config, arguments);
    QCOMPARE(config.iniFile, iniFile);
    QCOMPARE(config.shortName, shortName);
    QCOMPARE(config.password, password);
}

void TestStartupConfig::locateConfigFile_data()
{
    QTest::addColumn<bool>("inCommon");
    QTest::addColumn<bool>("besideProgram");
    QTest::addColumn<QString>("expected");

    // Lookup order: the common folder's subfolder, then the program folder, else the bare name.
    QTest::newRow("common documents first") << true << true << "common/Meridan/KELVOR.INI";
    QTest::newRow("then beside the program") << false << true << "program/KELVOR.INI";
    QTest::newRow("else the bare name") << false << false << "KELVOR.INI";
}

void TestStartupConfig::locateConfigFile()
{
    QFETCH(bool, inCommon);
    QFETCH(bool, besideProgram);
    QFETCH(QString, expected);

    const Folders f = folders();
    if (inCommon)
        QVERIFY(writeFile(f.commonDocuments + "/Meridan/KELVOR.INI", "[Options]\n"));
    if (besideProgram)
        QVERIFY(writeFile(f.program + "/KELVOR.INI", "[Options]\n"));
    const QString located = StartupConfigReader(f, testNames()).locateConfigFile();
    // Expected values containing a folder become absolute paths under the temporary folder with
    // native separators, as the reader returns them; the bare name is compared as is.
    if (expected.contains(u'/'))
        expected = QDir::toNativeSeparators(m_dir->filePath(expected));
    QCOMPARE(located, expected);
}

void TestStartupConfig::noConfigurationFileAnywhere()
{
    ScriptedDialogs dialogs;
    const StartupConfig config =
        StartupConfigReader(folders(), testNames()).read({}, dialogs, QDate(2024, 5, 6));
    QCOMPARE(config.iniFile, QStringLiteral("KELVOR.INI"));
    QCOMPARE(config.iniPath, folders().windows + QDir::separator() + "KELVOR.INI");
    // With no file, the missing type key gives exactly one message, with an empty word, as a plain
    // message with only an OK button.
    QCOMPARE(dialogs.messageTexts(), QStringList{kTypeMessage.arg(QString())});
    QCOMPARE(dialogs.messages().first().kind, MessageKind::Plain);
    QCOMPARE(dialogs.messages().first().buttons, DialogButtons(DialogButton::Ok));
    QVERIFY(config.endRequested);
    QCOMPARE(config.databaseType, DatabaseType::None);
    // The type word defaults to MSSQL even though the resolved type is None.
    QCOMPARE(config.serverTypeWord, QStringLiteral("MSSQL"));
    QCOMPARE(config.formPath, QStringLiteral("C:\\Programme\\MERIDAN\\FORMULAR"));
    QCOMPARE(config.appPath, folders().program + QDir::separator());
    QCOMPARE(config.sqlUser, QStringLiteral("USER"));
    QCOMPARE(config.currentDate, QDate(2024, 5, 6));
    QVERIFY(!config.programVersion.isEmpty());
}

void TestStartupConfig::iniSwitchReadsFromWindowsFolder()
{
    const Folders f = folders();
    // Even with a default file in the common folder, the /K name is read from the windows folder;
    // mysql there gives MySQL and shows no message.
    QVERIFY(writeFile(f.commonDocuments + "/Meridan/KELVOR.INI", "[Options]\nDatabaseDriverName=MSSQL\n"));
    QVERIFY(writeFile(f.windows + "/Test.INI", "[Options]\nDatabaseDriverName=mysql\n"));
    ScriptedDialogs dialogs;
    const StartupConfig config =
        StartupConfigReader(f, testNames()).read({"/k=Test", "/U=Meier"}, dialogs, QDate(2024, 5, 6));
    QCOMPARE(config.iniFile, QStringLiteral("Test.INI"));
    QCOMPARE(config.iniPath, f.windows + QDir::separator() + "Test.INI");
    QCOMPARE(config.databaseType, DatabaseType::MySQL);
    QCOMPARE(config.shortName, QStringLiteral("Meier"));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestStartupConfig::configKeys_data()
{
    QTest::addColumn<QByteArray>("options");
    QTest::addColumn<QString>("fieldName");
    QTest::addColumn<QString>("expected");

    const QString sep = QDir::separator();
    // Prog always gets a separator appended, even when it already ends in one or in a backslash; a
    // value ending in '/' becomes "…//" on Unix.
    QTest::newRow("Prog gets a separator") << QByteArray("[Path]\nProg=/opt/meridan") << "appPath"
                                           << "/opt/meridan" + sep;
    QTest::newRow("Prog ending in a separator gets another")
        << QByteArray("[Path]\nProg=/opt/meridan/") << "appPath"
        << "/opt/meridan/" + sep;
    QTest::newRow("Windows Prog kept as given") << QByteArray("[Path]\nProg=C:\\Meridan\\") << "appPath"
                                                << "C:\\Meridan\\" + sep;
    QTest::newRow("Update") << QByteArray("[Path]\nUpdate=\\\\srv\\update") << "updatePath"
                            << "\\\\srv\\update";
    // A key that is present but empty gives an empty path.
    QTest::newRow("Form present but empty is empty") << QByteArray("[Path]\nForm=") << "formPath"
                                                     << "";
    QTest::newRow("type word") << QByteArray("DatabaseDriverName=MySql") << "type"
                               << "MYSQL";
    QTest::newRow("type word kept upper-cased") << QByteArray("DatabaseDriverName=MySql") << "typeWord"
                                                << "MYSQL";
    // Unquoted blanks are trimmed. The quoted rows below keep their blanks in the type word yet
    // still select SQL Server.
    QTest::newRow("blanks in the file are trimmed by the INI rules")
        << QByteArray("DatabaseDriverName=  mssql  ") << "typeWord"
        << "MSSQL";
    QTest::newRow("quoted \" mssql \" selects SQL Server")
        << QByteArray("DatabaseDriverName=\" mssql \"") << "type"
        << "MSSQL";
    QTest::newRow("quoted \" mssql \" keeps its blanks in the type word")
        << QByteArray("DatabaseDriverName=\" mssql \"") << "typeWord"
        << " MSSQL ";
    QTest::newRow("SQLITE is our embedded default") << QByteArray("DatabaseDriverName=sqlite") << "type"
                                                    << "SQLITE";
    QTest::newRow("ORACLE accepted") << QByteArray("DatabaseDriverName=Oracle") << "type"
                                     << "ORACLE";
    QTest::newRow("INTERBASE accepted") << QByteArray("DatabaseDriverName=interbase") << "type"
                                        << "INTERBASE";
    QTest::newRow("known type does not end") << QByteArray("DatabaseDriverName=MSSQL") << "end"
                                             << "false";
    // UseSQLUser is true only for 1; an empty value or a word gives false.
    QTest::newRow("UseSQLUser 1") << QByteArray("UseSQLUser=1") << "useSqlUser"
                                  << "true";
    QTest::newRow("UseSQLUser empty gives 0") << QByteArray("UseSQLUser=") << "useSqlUser"
                                              << "false";
    QTest::newRow("UseSQLUser word gives 0") << QByteArray("UseSQLUser=ja") << "useSqlUser"
                                             << "false";
    // A missing key defaults to "USER", while a key that is present but empty stays empty.
    QTest::newRow("DatabaseUser missing is USER") << QByteArray("UseSQLUser=1") << "user"
                                                  << "USER";
    QTest::newRow("DatabaseUser present but empty") << QByteArray("DatabaseUser=") << "user"
                                                    << "";
    // A DPW that unscrambles takes precedence over DatabasePW; twenty characters is the longest
    // DPW that still counts.
    QTest::newRow("DPW unscrambled") << "DPW=" + scramblePassword("geheim").toUtf8() + "\nDatabasePW=plain"
                                     << "password"
                                     << "geheim";
    QTest::newRow("DPW of 20 characters")
        << "DPW=" + scramblePassword("abcdefghij0123456789").toUtf8() + "\nDatabasePW=plain"
        << "password"
        << "abcdefghij0123456789";
    // A 21-character DPW counts as none, so the reader falls back to DatabasePW.
    QTest::newRow("DPW of 21 characters counts as none")
        << QByteArray("DPW=abcdefghij0123456789X\nDatabasePW=plain") << "password"
        << "plain";
    QTest::newRow("DPW empty: DatabasePW") << QByteArray("DPW=\nDatabasePW=plain") << "password"
                                           << "plain";
    QTest::newRow("no password at all") << QByteArray("DatabaseUser=sa") << "password"
                                        << "";
    // The prefix is trimmed and gets a trailing dot, as in the tablePrefix rows.
    QTest::newRow("prefix normalised") << QByteArray("DatabaseTblPrefix= dbo") << "prefix"
                                       << "dbo.";
    QTest::newRow("display name") << QByteArray("Database=Test-Lager") << "display"
                                  << "Test-Lager";
    QTest::newRow("database and server") << QByteArray("DatabaseServerName=sql01\\MERIDAN") << "server"
                                         << "sql01\\MERIDAN";
    QTest::newRow("catalog") << QByteArray("DatabaseName=KELVOR") << "databaseName"
                             << "KELVOR";
    QTest::newRow("ODBC driver default") << QByteArray("") << "odbcDriver"
                                         << "FreeTDS";
    QTest::newRow("ODBC driver configured")
        << QByteArray("OdbcDriver=ODBC Driver 18 for SQL Server") << "odbcDriver"
        << "ODBC Driver 18 for SQL Server";
    // The default is 600 seconds; 0 also gives the default.
    QTest::newRow("form program time-out default") << QByteArray("") << "formProgramTimeout"
                                                   << "600";
    QTest::newRow("form program time-out configured")
        << QByteArray("FormProgramTimeout=30") << "formProgramTimeout"
        << "30";
    QTest::newRow("form program time-out 0 gives the default")
        << QByteArray("FormProgramTimeout=0") << "formProgramTimeout"
        << "600";
    // Values are capped at 604800 seconds, which is 7 × 24 × 3600.
    QTest::newRow("form program time-out capped at a week")
        << QByteArray("FormProgramTimeout=2000000000") << "formProgramTimeout"
        << "604800";
    QTest::newRow("protocol lines default") << QByteArray("") << "protocolMaxLines"
                                            << "100000";
    QTest::newRow("protocol lines configured") << QByteArray("ProtokollMaxZeilen=500") << "protocolMaxLines"
                                               << "500";
    // A negative line count falls back to the default of 100000.
    QTest::newRow("protocol lines negative give the default")
        << QByteArray("ProtokollMaxZeilen=-5") << "protocolMaxLines"
        << "100000";
}

void TestStartupConfig::configKeys()
{
    QFETCH(QByteArray, options);
    QFETCH(QString, fieldName);
    QFETCH(QString, expected);

    // Rows that bring their own section header are taken as they are; others are [Options] keys.
    QByteArray content = options.startsWith('[') ? options : "[Options]\n" + options;
    // Rows without a type get DatabaseDriverName=MSSQL under a further [Options] header, so rows
    // that start in [Path] also carry a known type and raise no unknown-type message.
    if (!content.contains("DatabaseDriverName"))
        content += "\n[Options]\nDatabaseDriverName=MSSQL\n";
    const QString iniPath = m_dir->filePath(QStringLiteral("KELVOR.INI"));
    QVERIFY(writeFile(iniPath, content + "\n"));

    ScriptedDialogs dialogs;
    StartupConfig config;
    // Setting iniPath directly and calling readKeys() alone bypasses file lookup and command-line
    // handling.
    config.iniPath = iniPath;
    StartupConfigReader(folders(), testNames()).readKeys(config, dialogs);
    QCOMPARE(field(config, fieldName), expected);
}

void TestStartupConfig::unknownTypeMessage_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QString>("shown");

    QTest::newRow("unknown word, upper-cased") << QByteArray("DatabaseDriverName=Access") << "ACCESS";
    QTest::newRow("shown untrimmed") << QByteArray("DatabaseDriverName=\" access \"") << " ACCESS ";
    // Only a-z are upper-cased; "ä" and "ß" stay as they are.
    QTest::newRow("only a-z upper-cased")
        << QByteArray("DatabaseDriverName=mäßig") << QString::fromUtf8("MäßIG");
    // A key that is empty or missing gives the message with an empty word, and the reader requests
    // the end.
    QTest::newRow("key present but empty") << QByteArray("DatabaseDriverName=") << "";
    QTest::newRow("key missing") << QByteArray("Database=x") << "";
}

void TestStartupConfig::unknownTypeMessage()
{
    QFETCH(QByteArray, line);
    QFETCH(QString, shown);
    const QString iniPath = m_dir->filePath(QStringLiteral("KELVOR.INI"));
    QVERIFY(writeFile(iniPath, "[Options]\n" + line + "\n"));

    ScriptedDialogs dialogs;
    StartupConfig config;
    config.iniPath = iniPath;
    StartupConfigReader(folders(), testNames()).readKeys(config, dialogs);
    QCOMPARE(dialogs.messageTexts(), QStringList{kTypeMessage.arg(shown)});
    QCOMPARE(config.databaseType, DatabaseType::None);
    QVERIFY(config.endRequested);
}

void TestStartupConfig::tablePrefix_data()
{
    QTest::addColumn<QString>("configured");
    QTest::addColumn<QString>("expected");
    QTest::newRow("empty") << ""
                           << "";
    QTest::newRow("blanks only") << "   "
                                 << "";
    // A lone dot, even with blanks around it, means no prefix.
    QTest::newRow("a lone dot is no prefix") << "."
                                             << "";
    QTest::newRow("a lone dot with blanks") << " . "
                                            << "";
    QTest::newRow("dbo") << "dbo"
                         << "dbo.";
    QTest::newRow("dbo.") << "dbo."
                          << "dbo.";
    // Tabs are trimmed as well as blanks.
    QTest::newRow("blanks and tabs removed") << "\t dbo \t"
                                             << "dbo.";
    // A dot is appended only when the value does not already end in one; inner dots and a doubled
    // final dot are kept.
    QTest::newRow("schema.owner") << "db.dbo"
                                  << "db.dbo.";
    QTest::newRow("two dots kept") << "dbo.."
                                   << "dbo..";
}

void TestStartupConfig::tablePrefix()
{
    QFETCH(QString, configured);
    QFETCH(QString, expected);
    QCOMPARE(normalizeTablePrefix(configured), expected);
}

void TestStartupConfig::passwordRoundTrip_data()
{
    QTest::addColumn<QString>("password");
    QTest::newRow("empty") << "";
    QTest::newRow("word") << "geheim";
    QTest::newRow("all printable ASCII kinds") << "a;B=c\"d'e}{f!~";
    QTest::newRow("umlauts and blanks pass unchanged") << QString::fromUtf8("Kühl schrank");
    QTest::newRow("twenty characters") << "abcdefghij0123456789";
}

void TestStartupConfig::passwordRoundTrip()
{
    QFETCH(QString, password);
    // Scrambling keeps the length, and unscrambling gives back the original.
    const QString scrambled = scramblePassword(password);
    QCOMPARE(scrambled.size(), password.size());
    QCOMPARE(unscramblePassword(scrambled), password);
    // Only passwords longer than three characters are required to differ from their scrambled
    // form.
    if (password.size() > 3)
        QVERIFY(scrambled != password);
    // What --scramble prints survives the INI file.
    const QString iniPath = m_dir->filePath(QStringLiteral("p.ini"));
    // storedText() prepares the scrambled text for the file. Reading it back through IniFile and
    // unscrambling must give the original password.
    QVERIFY(writeFile(iniPath, "[Options]\nDPW=" + IniDocument::storedText(scrambled).toUtf8() + "\n"));
    QCOMPARE(unscramblePassword(IniFile(iniPath).readString("Options", "DPW")), password);
}

void TestStartupConfig::passwordRuleIsStable()
{
    // Sites keep scrambled values in their files: the rule must not change.
    QCOMPARE(scramblePassword(QStringLiteral("geheim")), QStringLiteral("AJX`o~"));
    // Twenty-one characters give an empty result both ways, matching the configKeys row where such
    // a DPW counts as none.
    QCOMPARE(unscramblePassword(QString(21, u'a')), QString());
    QCOMPARE(scramblePassword(QString(21, u'a')), QString());
}

// Runs the tests with a QCoreApplication, so no GUI is needed.
QTEST_GUILESS_MAIN(TestStartupConfig)
#include "TestStartupConfig.moc"

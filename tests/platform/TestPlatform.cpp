/*
 * Qt Test cases for the platform helpers: program version formatting, one-level folder creation,
 * profile path resolution, folder lookup from environment variables, the console and scripted
 * dialog back ends, file-name cleaning, folder listing and file lookup in a folder. Several tests
 * pass a ScriptedDialogs object where a helper expects dialogs, then inspect the messages it
 * recorded, so warnings, sounds and buttons are checked without a user. Each data-driven test
 * pairs a _data slot that adds rows with a slot that fetches each row by column name.
 */
#include "platform/ConsoleDialogs.h"
#include "platform/EnsureFolder.h"
#include "platform/FileHelpers.h"
#include "platform/Folders.h"
#include "platform/ProgramVersion.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// QTest runs the private slots in declaration order, and each slot ending in _data supplies the
// rows for the slot of the same name without that suffix.
class TestPlatform : public QObject
{
    Q_OBJECT

private slots:
    void programVersion_data();
    void programVersion();
    void ensureFolderCreatesOneLevel();
    void ensureFolderWarnsWhenItCannot();
    void resolveProfilePath_data();
    void resolveProfilePath();
    void foldersFromEnvironment();
    void consoleDialogsAnswerSafely();
    void scriptedDialogsRecordAndAnswer();
    void removeSpecialChars_data();
    void removeSpecialChars();
    void listFolderFiles();
    void fileExistsInFolder();
};

void TestPlatform::programVersion_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("expected");
    // A four-digit build is shown as is; the next row shows that 12 is padded to "0012", and the
    // row after that shows that a longer build is not cut.
    QTest::newRow("four digits") << 1108 << "5.3.17.1108";
    QTest::newRow("padded") << 12 << "5.3.17.0012";
    QTest::newRow("longer build number") << 123456 << "5.3.17.123456";
}

void TestPlatform::programVersion()
{
    QFETCH(int, build);
    QFETCH(QString, expected);
    QCOMPARE(formatProgramVersion(5, 3, 17, build), expected);
    // The real program version has no fixed numbers here, so only its shape is checked: exactly
    // three dots, which means four parts.
    QVERIFY(::programVersion().count(u'.') == 3);
}

void TestPlatform::ensureFolderCreatesOneLevel()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // Only one new level below the existing temporary folder, which is the case ensureFolder
    // handles.
    const QString folder = dir.filePath(QStringLiteral("Etiketten"));
    QVERIFY(ensureFolder(folder, dialogs));
    QVERIFY(QDir(folder).exists());
    // A second call on a folder that already exists must also succeed, and neither call may show a
    // message.
    QVERIFY(ensureFolder(folder, dialogs));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestPlatform::ensureFolderWarnsWhenItCannot()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    // The parent "a" does not exist, so creating "a/b" needs two levels and must fail.
    const QString folder = dir.filePath(QStringLiteral("a/b")); // the parent is missing: one level only
    QVERIFY(!ensureFolder(folder, dialogs));
    QVERIFY(!QDir(folder).exists());
    QCOMPARE(dialogs.messages().size(), 1);
    const ScriptedDialogs::Message &message = dialogs.messages().first();
    QCOMPARE(message.kind, MessageKind::Warning);
    // The failing path sits between the two fixed text parts, with a line break before the second
    // part.
    QCOMPARE(message.text, QStringLiteral("Das Verzeichnis ") + folder +
                               QStringLiteral("\n konnte nicht angelegt werden!"));
    QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
    // The warning is expected to play a sound before it is shown, and to offer only Ok.
    QVERIFY(message.soundBefore);
}

void TestPlatform::resolveProfilePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    // A relative name is placed under folders.windows, so "Test.INI" becomes "/win/Test.INI".
    QTest::newRow("bare name in the Windows folder") << "Test.INI"
                                                     << "/win/Test.INI";
    QTest::newRow("relative path too") << "sub/x.INI"
                                       << "/win/sub/x.INI";
    // Absolute Unix paths, drive-letter paths and UNC paths are returned unchanged, whatever the
    // windows folder is.
    QTest::newRow("absolute path as given") << "/etc/xdg/Meridan/KELVOR.INI"
                                            << "/etc/xdg/Meridan/KELVOR.INI";
    QTest::newRow("drive path as given") << "C:\\Meridan\\KELVOR.INI"
                                         << "C:\\Meridan\\KELVOR.INI";
    QTest::newRow("UNC path as given") << "\\\\srv\\share\\K.INI"
                                       << "\\\\srv\\share\\K.INI";
}

void TestPlatform::resolveProfilePath()
{
    QFETCH(QString, name);
    QFETCH(QString, expected);
    Folders folders;
    // Only the windows folder is set, because resolveProfilePath is expected to use only that
    // field.
    folders.windows = QStringLiteral("/win");
    QCOMPARE(folders.resolveProfilePath(name), expected);
}

void TestPlatform::foldersFromEnvironment()
{
    // The trailing slash in "/srv/common/" is expected to be dropped, giving "/srv/common".
    qputenv("SPOOLEX_COMMON_DOCUMENTS", "/srv/common/");
    qputenv("SPOOLEX_WINDOWS_DIR", "/srv/windows");
    const Folders folders = Folders::fromEnvironment();
    QCOMPARE(folders.commonDocuments, QStringLiteral("/srv/common"));
    QCOMPARE(folders.windows, QStringLiteral("/srv/windows"));
    // The program folder is expected to come from the running application and not from the
    // environment.
    QCOMPARE(folders.program, QCoreApplication::applicationDirPath());
    // Both variables are removed so that the second call falls back to its defaults.
    qunsetenv("SPOOLEX_COMMON_DOCUMENTS");
    qunsetenv("SPOOLEX_WINDOWS_DIR");
    // Without the SPOOLEX variables, common documents are expected to fall back to "/etc/xdg" and
    // the windows folder to XDG_CONFIG_HOME.
    qputenv("XDG_CONFIG_HOME", "/home/x/.cfg");
    const Folders defaults = Folders::fromEnvironment();
    QCOMPARE(defaults.commonDocuments, QStringLiteral("/etc/xdg"));
    QCOMPARE(defaults.windows, QStringLiteral("/home/x/.cfg"));
}

void TestPlatform::consoleDialogsAnswerSafely()
{
    QStringList lines;
    // ConsoleDialogs writes each output line through this callback, so the test collects them in
    // lines.
    ConsoleDialogs dialogs([&lines](const QString &line) { lines.append(line); });
    // With Yes and No offered and No as the default, the console answers with the default, No.
    QCOMPARE(dialogs.showMessage(MessageKind::Confirmation, QStringLiteral("Löschen?"),
                                 DialogButton::Yes | DialogButton::No, DialogButton::No),
             DialogButton::No);
    // A warning that offers only Ok returns Ok.
    QCOMPARE(dialogs.showMessage(MessageKind::Warning, QStringLiteral("Achtung"), DialogButton::Ok),
             DialogButton::Ok);
    QString value = QStringLiteral("vorher");
    // A console text input is cancelled and must leave the caller's value as it was.
    QVERIFY(!dialogs.inputText(QStringLiteral("Abteilung"), QStringLiteral("Name:"), value));
    QCOMPARE(value, QStringLiteral("vorher"));
    // Three lines are expected: one for each message and one for the input prompt, whose wording
    // is not checked.
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Bestätigen: Löschen?"));
    QCOMPARE(lines.at(1), QStringLiteral("Warnung: Achtung"));
}

void TestPlatform::scriptedDialogsRecordAndAnswer()
{
    ScriptedDialogs dialogs;
    // The queued Yes answers the first question. The sound requested just before it is recorded on
    // that next message only.
    dialogs.queueAnswer(DialogButton::Yes);
    dialogs.questionSound();
    QCOMPARE(dialogs.showMessage(MessageKind::Confirmation, QStringLiteral("a"),
                                 DialogButton::Yes | DialogButton::No),
             DialogButton::Yes);
    // The queue is now empty, so the same Yes/No question gets No.
    QCOMPARE(dialogs.showMessage(MessageKind::Confirmation, QStringLiteral("b"),
                                 DialogButton::Yes | DialogButton::No),
             DialogButton::No);
    // notice records a message without asking, and its recorded answer is Ok.
    dialogs.notice(MessageKind::Error, QStringLiteral("c"));
    QCOMPARE(dialogs.messageTexts(), (QStringList{"a", "b", "c"}));
    QVERIFY(dialogs.messages().at(0).soundBefore);
    QVERIFY(!dialogs.messages().at(1).soundBefore);
    QCOMPARE(dialogs.messages().at(2).answer, DialogButton::Ok);

    // Only one input is queued: the first inputText call accepts "Lager", and the second finds the
    // queue empty, cancels and leaves the value unchanged.
    dialogs.queueInput(true, QStringLiteral("Lager"));
    QString value = QStringLiteral("alt");
    QVERIFY(dialogs.inputText(QStringLiteral("t"), QStringLiteral("p"), value));
    QCOMPARE(value, QStringLiteral("Lager"));
    value = QStringLiteral("alt");
    QVERIFY(!dialogs.inputText(QStringLiteral("t"), QStringLiteral("p"), value));
    QCOMPARE(value, QStringLiteral("alt"));
    // Both calls are recorded, the cancelled one included.
    QCOMPARE(dialogs.inputs().size(), 2);
}

void TestPlatform::removeSpecialChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    // Backslashes are kept, the space and the slash become "_", and the dot is dropped: "A 12/3.x"
    // becomes "A_12_3x".
    QTest::newRow("folder path") << "C:\\Daten\\A 12/3.x"
                                 << "C:\\Daten\\A_12_3x";
    // Only a colon in the second position, as in a drive letter, is kept. Any later colon becomes
    // "_".
    QTest::newRow("drive colon kept, others replaced") << "C:a:b"
                                                       << "C:a_b";
    // A colon in the first position cannot be a drive colon, so it is replaced.
    QTest::newRow("colon first") << ":ab"
                                 << "_ab";
    // Parentheses become square brackets and "€" becomes "E", while spaces, "&" and "?" become
    // "_". This gives "Preis_[5E]___mehr_".
    QTest::newRow("brackets and euro") << "Preis (5€) & mehr?"
                                       << "Preis_[5E]___mehr_";
    // Each quote, accent, operator and redirection sign becomes one "_".
    QTest::newRow("quotes and operators") << "a\"b'c´d`e*f+g$h|i>j<k"
                                          << "a_b_c_d_e_f_g_h_i_j_k";
    // Carriage returns, line feeds and dots are removed with no replacement.
    QTest::newRow("dots and line breaks removed") << "x\r\ny.z"
                                                  << "xyz";
    // Umlauts are letters and stay. Only the space becomes "_".
    QTest::newRow("umlauts stay") << "Prüfzettel Öl"
                                  << "Prüfzettel_Öl";
    // A single character is cleaned like any longer text.
    QTest::newRow("single character is cleaned too") << "/"
                                                     << "_";
    // A lone dot is removed and leaves an empty result.
    QTest::newRow("single dot") << "."
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestPlatform::removeSpecialChars()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::removeSpecialChars(text), expected);
}

void TestPlatform::listFolderFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // These files cover an upper-case extension, a name that does not match, and a hidden file.
    for (const char *name : {"a.fr3", "B.FR3", "c.txt", ".hidden.fr3"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // A directory whose name matches the pattern must not appear in the result.
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.fr3")));

    QStringList names = ::listFolderFiles(dir.path(), QStringLiteral("*.fr3"));
    // The names are sorted so that the comparison does not depend on listing order.
    names.sort();
    // The match ignores case ("B.FR3" is found), includes hidden files, and leaves out "c.txt" and
    // the "sub.fr3" directory.
    QCOMPARE(names,
             QStringList({QStringLiteral(".hidden.fr3"), QStringLiteral("B.FR3"), QStringLiteral("a.fr3")}));
    // A folder that does not exist gives an empty list and no failure.
    QVERIFY(::listFolderFiles(dir.filePath(QStringLiteral("missing")), QStringLiteral("*")).isEmpty());
}

void TestPlatform::fileExistsInFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // The folder ends in a slash, and the expected message text below uses that exact string.
    const QString folder = dir.path() + QLatin1Char('/');
    {
        QFile file(folder + QStringLiteral("Etikett.fr3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(folder).mkdir(QStringLiteral("Ordner.fr3")));

    ScriptedDialogs dialogs;
    QVERIFY(::fileExistsInFolder(dialogs, QStringLiteral("Etikett.fr3"), folder, true));
    // Spaces around the file name are ignored.
    QVERIFY(::fileExistsInFolder(dialogs, QStringLiteral("  Etikett.fr3 "), folder, true));
    QVERIFY(dialogs.messages().isEmpty());

    // With the last argument false, a missing file, a directory of that name and a blank name all
    // return false without any message or sound.
    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("Fehlt.fr3"), folder, false));
    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("Ordner.fr3"), folder, false));
    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral(" "), folder, false));
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(dialogs.soundCount(), 0);

    // With the last argument true, a missing file gives one Information message with a sound
    // before it.
    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("Fehlt.fr3"), folder, true));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().at(0).kind, MessageKind::Information);
    QVERIFY(dialogs.messages().at(0).soundBefore);
    QCOMPARE(dialogs.messages().at(0).text,
             QStringLiteral("Datei Fehlt.fr3 in dem Ordner %1 nicht gefunden!").arg(folder));

    // A blank name with the last argument true is an Error with no sound, and it offers only Ok.
    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("  "), folder, true));
    QCOMPARE(dialogs.messages().size(), 2);
    QCOMPARE(dialogs.messages().at(1).kind, MessageKind::Error);
    QVERIFY(!dialogs.messages().at(1).soundBefore);
    QCOMPARE(
        dialogs.messages().at(1).text,
        QStringLiteral("Fehler bei der Datei-Prüfung in einem Verzeichnis:\r\nKein Datei-Name angegeben!"));
    QCOMPARE(dialogs.messages().at(1).buttons, DialogButtons(DialogButton::Ok));
}

// GUI-less main: a QCoreApplication exists, so applicationDirPath in foldersFromEnvironment has an
// application to refer to.
QTEST_GUILESS_MAIN(TestPlatform)
#include "TestPlatform.moc"

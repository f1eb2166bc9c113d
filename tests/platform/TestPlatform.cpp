#include "platform/ConsoleDialogs.h"
#include "platform/EnsureFolder.h"
#include "platform/Folders.h"
#include "platform/ProgramVersion.h"
#include "platform/ScriptedDialogs.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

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
};

void TestPlatform::programVersion_data()
{
    QTest::addColumn<int>("build");
    QTest::addColumn<QString>("expected");
    QTest::newRow("four digits") << 1108 << "5.3.17.1108";
    QTest::newRow("padded") << 12 << "5.3.17.0012";
    QTest::newRow("longer build number") << 123456 << "5.3.17.123456";
}

void TestPlatform::programVersion()
{
    QFETCH(int, build);
    QFETCH(QString, expected);
    QCOMPARE(formatProgramVersion(5, 3, 17, build), expected);
    QVERIFY(::programVersion().count(u'.') == 3);
}

void TestPlatform::ensureFolderCreatesOneLevel()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const QString folder = dir.filePath(QStringLiteral("Etiketten"));
    QVERIFY(ensureFolder(folder, dialogs));
    QVERIFY(QDir(folder).exists());
    QVERIFY(ensureFolder(folder, dialogs));
    QVERIFY(dialogs.messages().isEmpty());
}

void TestPlatform::ensureFolderWarnsWhenItCannot()
{
    QTemporaryDir dir;
    ScriptedDialogs dialogs;
    const QString folder = dir.filePath(QStringLiteral("a/b")); // the parent is missing: one level only
    QVERIFY(!ensureFolder(folder, dialogs));
    QVERIFY(!QDir(folder).exists());
    QCOMPARE(dialogs.messages().size(), 1);
    const ScriptedDialogs::Message &message = dialogs.messages().first();
    QCOMPARE(message.kind, MessageKind::Warning);
    QCOMPARE(message.text, QStringLiteral("Das Verzeichnis ") + folder +
                               QStringLiteral("\n konnte nicht angelegt werden!"));
    QCOMPARE(message.buttons, DialogButtons(DialogButton::Ok));
    QVERIFY(message.soundBefore);
}

void TestPlatform::resolveProfilePath_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("expected");
    QTest::newRow("bare name in the Windows folder") << "Test.INI"
                                                     << "/win/Test.INI";
    QTest::newRow("relative path too") << "sub/x.INI"
                                       << "/win/sub/x.INI";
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
    folders.windows = QStringLiteral("/win");
    QCOMPARE(folders.resolveProfilePath(name), expected);
}

void TestPlatform::foldersFromEnvironment()
{
    qputenv("SPOOLEX_COMMON_DOCUMENTS", "/srv/common/");
    qputenv("SPOOLEX_WINDOWS_DIR", "/srv/windows");
    const Folders folders = Folders::fromEnvironment();
    QCOMPARE(folders.commonDocuments, QStringLiteral("/srv/common"));
    QCOMPARE(folders.windows, QStringLiteral("/srv/windows"));
    QCOMPARE(folders.program, QCoreApplication::applicationDirPath());
    qunsetenv("SPOOLEX_COMMON_DOCUMENTS");
    qunsetenv("SPOOLEX_WINDOWS_DIR");
    qputenv("XDG_CONFIG_HOME", "/home/x/.cfg");
    const Folders defaults = Folders::fromEnvironment();
    QCOMPARE(defaults.commonDocuments, QStringLiteral("/etc/xdg"));
    QCOMPARE(defaults.windows, QStringLiteral("/home/x/.cfg"));
}

void TestPlatform::consoleDialogsAnswerSafely()
{
    QStringList lines;
    ConsoleDialogs dialogs([&lines](const QString &line) { lines.append(line); });
    QCOMPARE(dialogs.showMessage(MessageKind::Confirmation, QStringLiteral("Löschen?"),
                                 DialogButton::Yes | DialogButton::No, DialogButton::No),
             DialogButton::No);
    QCOMPARE(dialogs.showMessage(MessageKind::Warning, QStringLiteral("Achtung"), DialogButton::Ok),
             DialogButton::Ok);
    QString value = QStringLiteral("vorher");
    QVERIFY(!dialogs.inputText(QStringLiteral("Abteilung"), QStringLiteral("Name:"), value));
    QCOMPARE(value, QStringLiteral("vorher"));
    QCOMPARE(lines.size(), 3);
    QCOMPARE(lines.at(0), QStringLiteral("Bestätigen: Löschen?"));
    QCOMPARE(lines.at(1), QStringLiteral("Warnung: Achtung"));
}

void TestPlatform::scriptedDialogsRecordAndAnswer()
{
    ScriptedDialogs dialogs;
    dialogs.queueAnswer(DialogButton::Yes);
    dialogs.questionSound();
    QCOMPARE(dialogs.showMessage(MessageKind::Confirmation, QStringLiteral("a"),
                                 DialogButton::Yes | DialogButton::No),
             DialogButton::Yes);
    QCOMPARE(dialogs.showMessage(MessageKind::Confirmation, QStringLiteral("b"),
                                 DialogButton::Yes | DialogButton::No),
             DialogButton::No);
    dialogs.notice(MessageKind::Error, QStringLiteral("c"));
    QCOMPARE(dialogs.messageTexts(), (QStringList{"a", "b", "c"}));
    QVERIFY(dialogs.messages().at(0).soundBefore);
    QVERIFY(!dialogs.messages().at(1).soundBefore);
    QCOMPARE(dialogs.messages().at(2).answer, DialogButton::Ok);

    dialogs.queueInput(true, QStringLiteral("Lager"));
    QString value = QStringLiteral("alt");
    QVERIFY(dialogs.inputText(QStringLiteral("t"), QStringLiteral("p"), value));
    QCOMPARE(value, QStringLiteral("Lager"));
    value = QStringLiteral("alt");
    QVERIFY(!dialogs.inputText(QStringLiteral("t"), QStringLiteral("p"), value));
    QCOMPARE(value, QStringLiteral("alt"));
    QCOMPARE(dialogs.inputs().size(), 2);
}

QTEST_GUILESS_MAIN(TestPlatform)
#include "TestPlatform.moc"

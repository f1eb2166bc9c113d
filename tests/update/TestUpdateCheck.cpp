/*
 * Tests the update check at start. This covers DosTime packing of modification times, and the
 * offer of a newer program file from an update folder with its question, reminder box, INI entry
 * and protocol lines. It also covers the updater launch, the unattended and no-folder cases, and
 * the help page addresses and how they are opened. init builds a fresh temporary tree before each
 * test, with a program file stamped kBuilt. check() wraps UpdateCheck with an ask callback that
 * counts questions and a start callback that records the program and arguments instead of
 * launching anything. The ProtocolLog is rebuilt per test, so its lines start empty.
 */
#include "log/ProtocolLog.h"
#include "platform/Clock.h"
#include "platform/IniFile.h"
#include "platform/ScriptedDialogs.h"
#include "update/DosTime.h"
#include "update/HelpPages.h"
#include "update/UpdateCheck.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>

namespace {

// The program file's modification time. Its seconds value is even, so DOS packing keeps it
// exactly, since seconds are stored in two-second steps.
const QDateTime kBuilt(QDate(2018, 10, 18), QTime(14, 30, 10));

// Creates or truncates the file, writes some content and sets its modification time. Returns false
// if the file cannot be opened or the time cannot be set.
bool writeFile(const QString &path, const QDateTime &modified)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write("binary");
    // Written out first: closing with data still buffered would touch the time again.
    file.flush();
    return file.setFileTime(modified, QFileDevice::FileModificationTime);
}

} // namespace

// The update check at start against files whose modification times the test sets.
class TestUpdateCheck : public QObject
{
    Q_OBJECT

private slots:
    void init();

    void dosTime_data();
    void dosTime();
    void dosTimeOfFiles();

    void offer_data();
    void offer();
    void declinedForGood();
    void realUpdaterRecordsArguments();
    void unattended();
    void updateFolderCreated();

    void helpAddresses_data();
    void helpAddresses();
    void helpOpensThroughDesktop();

private:
    // The outcome of one check() call: the returned result, how often the ask callback ran, and
    // the program and arguments the start callback received (empty if it never ran).
    struct Run
    {
        UpdateCheck::Result result;
        int asked = 0;
        QString program;
        QStringList arguments;
    };
    Run check(bool answerYes, bool protocol = true);
    UpdateCheckInput input(bool protocol = true) const;

    // Recreated in init, so each test function starts with an empty tree. The previous directory
    // goes away as the unique_ptr replaces it.
    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_program;
    QString m_update;
    QString m_ini;
    // Kept across tests and cleared in init. The tests queue answers on it for the reminder box
    // and read back the boxes shown through messages().
    ScriptedDialogs m_dialogs;
    FixedClock m_clock{QDateTime(QDate(2018, 12, 24), QTime(13, 5, 9))};
    // Rebuilt in init and in unattended, so that lines() only holds what the current run wrote.
    std::unique_ptr<ProtocolLog> m_protocol;
};

void TestUpdateCheck::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // prog holds the running program file and update holds the offered copy. The INI file beside
    // them is not created here, so a check starts with no stored entry.
    QDir(m_dir->path()).mkpath(QStringLiteral("prog"));
    QDir(m_dir->path()).mkpath(QStringLiteral("update"));
    m_program = m_dir->filePath(QStringLiteral("prog"));
    m_update = m_dir->filePath(QStringLiteral("update"));
    m_ini = m_dir->filePath(QStringLiteral("KELVOR.INI"));
    QVERIFY(writeFile(m_program + QStringLiteral("/spoolex"), kBuilt));
    m_dialogs.clear();
    m_protocol = std::make_unique<ProtocolLog>(m_clock);
}

UpdateCheckInput TestUpdateCheck::input(bool protocol) const
{
    UpdateCheckInput in;
    in.updateFolder = m_update;
    // programFolder is given with a trailing separator and updateFolder without one. The expected
    // paths in offer() join both with "/".
    in.programFolder = m_program + QDir::separator();
    in.programFileName = QStringLiteral("spoolex");
    in.iniPath = m_ini;
    in.protocolEnabled = protocol;
    return in;
}

TestUpdateCheck::Run TestUpdateCheck::check(bool answerYes, bool protocol)
{
    Run run;
    // The third argument answers the update question and counts how often it is asked. The fourth
    // receives the program and arguments, so nothing is launched. When that argument is omitted,
    // as in realUpdaterRecordsArguments, a real process is started.
    UpdateCheck updateCheck(
        m_dialogs, *m_protocol,
        [&run, answerYes] {
            ++run.asked;
            return answerYes;
        },
        [&run](const QString &program, const QStringList &arguments) {
            run.program = program;
            run.arguments = arguments;
        });
    run.result = updateCheck.run(input(protocol));
    return run;
}

void TestUpdateCheck::dosTime_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<qint64>("packed");
    // (2018-1980)<<25 | 10<<21 | 18<<16 | 14<<11 | 30<<5 | 10/2
    QTest::newRow("ordinary") << kBuilt
                              << qint64((38u << 25) | (10u << 21) | (18u << 16) | (14u << 11) | (30u << 5) |
                                        5u);
    // One second: 1/2 = 0 in the low field. The month 1 and day 1 fields give (1<<21)|(1<<16), and
    // the year field is 0.
    QTest::newRow("odd seconds round down")
        << QDateTime(QDate(1980, 1, 1), QTime(0, 0, 1)) << qint64((1u << 21) | (1u << 16));
    // A time before the DOS epoch packs to -1.
    QTest::newRow("before 1980") << QDateTime(QDate(1979, 12, 31), QTime(23, 59)) << qint64(-1);
    // From 2044 the top bit is set: the signed value is negative, as the comparison takes it.
    QTest::newRow("2044 is negative")
        << QDateTime(QDate(2044, 1, 1), QTime(0, 0)) << qint64(qint32((64u << 25) | (1u << 21) | (1u << 16)));
}
void TestUpdateCheck::dosTime()
{
    QFETCH(QDateTime, at);
    QFETCH(qint64, packed);
    // pack's result is widened to qint64 before the comparison, so the -1 row and the negative row
    // compare by value.
    QCOMPARE(qint64(DosTime::pack(at)), packed);
}

void TestUpdateCheck::dosTimeOfFiles()
{
    // The file written in init reads back as the packed kBuilt; a missing path and a folder both
    // give -1.
    QCOMPARE(DosTime::ofFile(m_program + QStringLiteral("/spoolex")), DosTime::pack(kBuilt));
    QCOMPARE(DosTime::ofFile(m_program + QStringLiteral("/missing")), -1);
    QCOMPARE(DosTime::ofFile(m_program), -1); // a folder
}

void TestUpdateCheck::offer_data()
{
    QTest::addColumn<int>("offeredSecs"); // offered file's time relative to the program's; 0: no file
    QTest::addColumn<bool>("hasFile");
    QTest::addColumn<bool>("yes");
    QTest::addColumn<int>("remind"); // answer to "remind again?" (No/Yes)
    QTest::addColumn<int>("result");
    QTest::addColumn<QStringList>("lines"); // protocol, oldest first
    QTest::addColumn<QString>(
        "stored"); // UpdateAgespoolex afterwards ("" missing, "OFFERED" the offered time)
    // In offer(), FOLDER is replaced by UpdateCheck::folderLine(m_update), the line expected first
    // in the protocol.
    const QString folderLine = QStringLiteral("FOLDER");
    const QString none = QStringLiteral("Update-Check: Keine neuere Version verfügbar!");
    QTest::newRow("no file in the update folder")
        << 0 << false << true << int(DialogButton::Yes) << int(UpdateCheck::Result::NothingOffered)
        << QStringList{folderLine, none} << "";
    QTest::newRow("same time") << 0 << true << true << int(DialogButton::Yes)
                               << int(UpdateCheck::Result::NothingOffered) << QStringList{folderLine, none}
                               << "";
    // DOS times count in two-second steps: one second later is the same time.
    QTest::newRow("one second newer: same DOS time")
        << 1 << true << true << int(DialogButton::Yes) << int(UpdateCheck::Result::NothingOffered)
        << QStringList{folderLine, none} << "";
    QTest::newRow("older") << -3600 << true << true << int(DialogButton::Yes)
                           << int(UpdateCheck::Result::NothingOffered) << QStringList{folderLine, none} << "";
    // Accepting starts the updater and stores -1 in UpdateAgespoolex; declinedForGood shows that
    // this replaces a remembered time.
    QTest::newRow("newer, Yes") << 3600 << true << true << int(DialogButton::Yes)
                                << int(UpdateCheck::Result::UpdateStarted) << QStringList{folderLine} << "-1";
    // Declining, then answering No to the reminder, stores the offered file's DOS time.
    // declinedForGood relies on that to skip the same file next time.
    QTest::newRow("newer, No, then No: remembered")
        << 3600 << true << false << int(DialogButton::No) << int(UpdateCheck::Result::Declined)
        << QStringList{folderLine} << "OFFERED";
    // Answering Yes to the reminder leaves UpdateAgespoolex unset, so the same file is offered
    // again.
    QTest::newRow("newer, No, then Yes: asked again next time")
        << 3600 << true << false << int(DialogButton::Yes) << int(UpdateCheck::Result::Declined)
        << QStringList{folderLine} << "";
}

void TestUpdateCheck::offer()
{
    QFETCH(int, offeredSecs);
    QFETCH(bool, hasFile);
    QFETCH(bool, yes);
    QFETCH(int, remind);
    QFETCH(int, result);
    QFETCH(QStringList, lines);
    QFETCH(QString, stored);
    const QString offeredFile = m_update + QStringLiteral("/spoolex");
    // With hasFile false the update folder stays empty. With a file and offeredSecs 0, the file
    // has the program's own DOS time.
    if (hasFile)
        QVERIFY(writeFile(offeredFile, kBuilt.addSecs(offeredSecs)));
    // Queued in every row. Rows that never reach the reminder box leave the answer unused, and
    // init clears it before the next test.
    m_dialogs.queueAnswer(DialogButton(remind));

    const Run run = check(yes);
    QCOMPARE(int(run.result), result);
    // The question is asked only when a newer file was found, which is exactly the UpdateStarted
    // and Declined rows.
    const bool offered =
        result == int(UpdateCheck::Result::UpdateStarted) || result == int(UpdateCheck::Result::Declined);
    QCOMPARE(run.asked, offered ? 1 : 0);

    QStringList protocol = m_protocol->lines();
    // The log returns its lines newest first, so they are reversed to compare oldest first.
    std::reverse(protocol.begin(), protocol.end());
    // section(u':', 4) keeps fields 4 to the end. The stamp holds four colons, so any colons
    // inside the message text survive.
    for (QString &line : protocol)
        line = line.section(u':', 4); // drop the time stamp (date time:mm:ss:zzz:)
    lines.replaceInStrings(QStringLiteral("FOLDER"), UpdateCheck::folderLine(m_update));
    QCOMPARE(protocol, lines);

    if (result == int(UpdateCheck::Result::UpdateStarted)) {
        QCOMPARE(run.program, m_update + QStringLiteral("/NOVATE.EXE"));
        QCOMPARE(run.arguments, (QStringList{QStringLiteral("/ZMN"), QStringLiteral("/CP"),
                                             QStringLiteral("/A=") + m_program + QStringLiteral("/spoolex"),
                                             QStringLiteral("/N=") + m_update + QStringLiteral("/spoolex")}));
        // Accepting shows no box at all; the reminder answer queued above stays unused.
        QVERIFY(m_dialogs.messages().isEmpty());
    } else if (result == int(UpdateCheck::Result::Declined)) {
        // Declining shows exactly one Confirmation box, which asks whether to keep reminding.
        QCOMPARE(m_dialogs.messages().size(), 1);
        QCOMPARE(m_dialogs.messages().first().kind, MessageKind::Confirmation);
        QCOMPARE(m_dialogs.messages().first().text,
                 QStringLiteral(
                     "Wollen Sie weiterhin auf die neuere Programmversion\naufmerksam gemacht werden?"));
        QVERIFY(run.program.isEmpty());
    }
    // The INI file is read fresh after the run. A missing key reads as an empty string, which is
    // what the "" rows expect.
    const IniFile ini(m_ini);
    const QString value = ini.readString(QStringLiteral("Options"), QStringLiteral("UpdateAgespoolex"));
    if (stored == QLatin1String("OFFERED"))
        QCOMPARE(value.toInt(), DosTime::ofFile(offeredFile));
    else
        QCOMPARE(value, stored);
}

void TestUpdateCheck::declinedForGood()
{
    const QString offeredFile = m_update + QStringLiteral("/spoolex");
    // One day newer than the program. The ask callback answers No and the queued No answers the
    // reminder, so the file's time is stored.
    QVERIFY(writeFile(offeredFile, kBuilt.addDays(1)));
    m_dialogs.queueAnswer(DialogButton::No);
    QCOMPARE(check(false).asked, 1);
    // The next start: the same file is not offered again.
    Run again = check(true);
    QCOMPARE(again.asked, 0);
    QCOMPARE(int(again.result), int(UpdateCheck::Result::NothingOffered));
    // lines().first() is the newest line, which here is the no-newer-version line of the second
    // check.
    QVERIFY(m_protocol->lines().first().endsWith(UpdateCheck::noNewerVersionLine()));
    // An even newer file is offered again.
    QVERIFY(writeFile(offeredFile, kBuilt.addDays(2)));
    again = check(true);
    QCOMPARE(again.asked, 1);
    QCOMPARE(int(again.result), int(UpdateCheck::Result::UpdateStarted));
    // Accepting the even newer file overwrites the stored time with -1.
    QCOMPARE(IniFile(m_ini).readInteger(QStringLiteral("Options"), QStringLiteral("UpdateAgespoolex"), 0),
             -1);
}

// The real start of a stand-in NOVATE.EXE: the arguments it receives.
void TestUpdateCheck::realUpdaterRecordsArguments()
{
    QVERIFY(writeFile(m_update + QStringLiteral("/spoolex"), kBuilt.addDays(1)));
    const QString updater = m_update + QStringLiteral("/NOVATE.EXE");
    QFile script(updater);
    QVERIFY(script.open(QIODevice::WriteOnly));
    // The script writes one argument per line to a temporary name and then renames it, so the test
    // never reads a half-written .calls file.
    script.write("#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > \"$0.calls.tmp\"\n"
                 "mv \"$0.calls.tmp\" \"$0.calls\"\n");
    script.close();
    // Owner-only permissions including execute; without the execute bit the script could not be
    // started.
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

    // No start callback is passed, so run() starts the script as its own process and may return
    // before it finishes. QTRY_VERIFY polls until the .calls file shows up.
    UpdateCheck updateCheck(m_dialogs, *m_protocol, [] { return true; });
    QCOMPARE(int(updateCheck.run(input())), int(UpdateCheck::Result::UpdateStarted));
    QTRY_VERIFY(QFile::exists(updater + QStringLiteral(".calls")));
    QFile calls(updater + QStringLiteral(".calls"));
    QVERIFY(calls.open(QIODevice::ReadOnly));
    QCOMPARE(QString::fromUtf8(calls.readAll()),
             QStringLiteral("/ZMN\n/CP\n/A=%1/spoolex\n/N=%2/spoolex\n").arg(m_program, m_update));
}

void TestUpdateCheck::unattended()
{
    QVERIFY(writeFile(m_update + QStringLiteral("/spoolex"), kBuilt.addDays(1)));
    // An empty ask callback means no operator can answer. run() must then report NewerUnattended,
    // show no box, write no INI entry and never call the start callback.
    UpdateCheck updateCheck(m_dialogs, *m_protocol, {}, [](const QString &, const QStringList &) {
        QFAIL("nothing may be started without the operator");
    });
    QCOMPARE(int(updateCheck.run(input())), int(UpdateCheck::Result::NewerUnattended));
    QVERIFY(m_dialogs.messages().isEmpty());
    // Exactly two lines: the folder line and, newest first, the unattended line.
    QCOMPARE(m_protocol->lines().size(), 2);
    QVERIFY(m_protocol->lines().first().endsWith(UpdateCheck::newerUnattendedLine()));
    QVERIFY(!IniFile(m_ini).hasKey(QStringLiteral("Options"), QStringLiteral("UpdateAgespoolex")));

    // Protocol off: nothing at all.
    m_protocol = std::make_unique<ProtocolLog>(m_clock);
    UpdateCheck quiet(m_dialogs, *m_protocol, {});
    // protocolEnabled is false here, so the run may write no protocol line.
    quiet.run(input(false));
    QVERIFY(m_protocol->lines().isEmpty());

    // No folder configured: the line with empty quotes, nothing else.
    UpdateCheck empty(m_dialogs, *m_protocol, [] { return true; });
    UpdateCheckInput noFolder = input();
    noFolder.updateFolder.clear();
    QCOMPARE(int(empty.run(noFolder)), int(UpdateCheck::Result::NothingOffered));
    QCOMPARE(m_protocol->lines().size(), 1);
    QVERIFY(m_protocol->lines().first().endsWith(QStringLiteral(":Update-Check von Pfad \"\"!")));
}

void TestUpdateCheck::updateFolderCreated()
{
    // run() is expected to create a missing update folder and then find nothing in it.
    UpdateCheckInput in = input();
    in.updateFolder = m_dir->filePath(QStringLiteral("neu"));
    UpdateCheck updateCheck(m_dialogs, *m_protocol, [] { return true; });
    QCOMPARE(int(updateCheck.run(in)), int(UpdateCheck::Result::NothingOffered));
    QVERIFY(QFileInfo(in.updateFolder).isDir());

    // A folder that cannot be made: the warning, then the comparison finds nothing.
    in.updateFolder = QStringLiteral("/proc/spoolex-update");
    QCOMPARE(int(updateCheck.run(in)), int(UpdateCheck::Result::NothingOffered));
    // m_dialogs holds only this warning; the earlier, successful creation showed no box.
    QCOMPARE(m_dialogs.messages().size(), 1);
    QCOMPARE(m_dialogs.messages().first().text,
             QStringLiteral("Das Verzeichnis /proc/spoolex-update\n konnte nicht angelegt werden!"));
}

void TestUpdateCheck::helpAddresses_data()
{
    QTest::addColumn<QString>("base");
    QTest::addColumn<int>("page");
    QTest::addColumn<QString>("address");
    // With a base, the address is the wiki page built from the page title. With an empty base, it
    // is a file URL into the shipped help folder, and helpAddresses fills in that folder for HELP.
    QTest::newRow("wiki, overview")
        << "https://hilfe.example.de/wiki" << int(HelpPages::Page::Overview)
        << "https://hilfe.example.de/wiki/index.php?title=Spoolex_Bedienungsanleitung_Hauptfenster";
    QTest::newRow("wiki, form settings")
        << "https://hilfe.example.de/wiki" << int(HelpPages::Page::FormSettings)
        << "https://hilfe.example.de/wiki/index.php?title=Spoolex_Bedienungsanleitung_Formulareinstellungen";
    QTest::newRow("wiki, general settings")
        << "https://hilfe.example.de/wiki" << int(HelpPages::Page::GeneralSettings)
        << "https://hilfe.example.de/wiki/"
           "index.php?title=Spoolex_Bedienungsanleitung_Allgemeine_Einstellungen";
    QTest::newRow("shipped, overview")
        << "" << int(HelpPages::Page::Overview) << "HELP/Spoolex_Bedienungsanleitung_Hauptfenster.html";
    QTest::newRow("shipped, general settings")
        << "" << int(HelpPages::Page::GeneralSettings)
        << "HELP/Spoolex_Bedienungsanleitung_Allgemeine_Einstellungen.html";
}
void TestUpdateCheck::helpAddresses()
{
    QFETCH(QString, base);
    QFETCH(int, page);
    QFETCH(QString, address);
    // SPOOLEX_SOURCE_DIR must point at the source tree; the shipped pages are looked up under its
    // docs/help.
    const QString help = qEnvironmentVariable("SPOOLEX_SOURCE_DIR") + QStringLiteral("/docs/help");
    // HELP becomes the file URL of that folder, so the expected address matches wherever the
    // source tree lies.
    address.replace(QStringLiteral("HELP"), QUrl::fromLocalFile(help).toString());
    const QString result = HelpPages::address(base, help, HelpPages::title(HelpPages::Page(page)));
    QCOMPARE(result, address);
    // For shipped pages, the file behind the returned URL must exist, so a missing or renamed help
    // page fails here.
    if (base.isEmpty())
        QVERIFY2(QFile::exists(QUrl(result).toLocalFile()), qPrintable(result));
}

void TestUpdateCheck::helpOpensThroughDesktop()
{
    // The wiki's base address with an empty title.
    QCOMPARE(HelpPages::wikiAddress(QStringLiteral("https://h/wiki"), QString()),
             QStringLiteral("https://h/wiki"));
    // HilfeURL from the configuration file; blank counts as missing.
    QFile ini(m_ini);
    QVERIFY(ini.open(QIODevice::WriteOnly));
    // The value is padded with spaces and the file uses CRLF line ends; configuredBase is expected
    // to return it trimmed.
    ini.write("[Options]\r\nHilfeURL= https://hilfe.example.de/wiki \r\n");
    ini.close();
    QCOMPARE(HelpPages::configuredBase(m_ini), QStringLiteral("https://hilfe.example.de/wiki"));
    QVERIFY(ini.open(QIODevice::WriteOnly));
    ini.write("[Options]\r\nHilfeURL=\r\n");
    ini.close();
    QCOMPARE(HelpPages::configuredBase(m_ini), QString());

    // A stand-in xdg-open first on PATH receives the address.
    const QString bin = m_dir->filePath(QStringLiteral("bin"));
    QDir().mkpath(bin);
    QFile script(bin + QStringLiteral("/xdg-open"));
    QVERIFY(script.open(QIODevice::WriteOnly));
    // Like the updater script, it writes to a temporary name and renames, so the opened file only
    // ever appears complete.
    script.write("#!/bin/sh\nprintf '%s' \"$1\" > \"$(dirname \"$0\")/opened.tmp\"\n"
                 "mv \"$(dirname \"$0\")/opened.tmp\" \"$(dirname \"$0\")/opened\"\n");
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray path = qgetenv("PATH");
    // bin goes in front of PATH so that this xdg-open is found first. PATH is put back right after
    // open(), so later tests see the original search path.
    qputenv("PATH", bin.toUtf8() + ':' + path);
    HelpPages::open(QStringLiteral(
        "https://hilfe.example.de/wiki/index.php?title=Spoolex_Bedienungsanleitung_Hauptfenster"));
    qputenv("PATH", path);
    // The launched script runs on its own, so the test polls until its output file appears.
    QTRY_VERIFY(QFile::exists(bin + QStringLiteral("/opened")));
    QFile opened(bin + QStringLiteral("/opened"));
    QVERIFY(opened.open(QIODevice::ReadOnly));
    QCOMPARE(
        opened.readAll(),
        QByteArray("https://hilfe.example.de/wiki/index.php?title=Spoolex_Bedienungsanleitung_Hauptfenster"));
}

QTEST_GUILESS_MAIN(TestUpdateCheck)
#include "TestUpdateCheck.moc"

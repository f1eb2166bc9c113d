/*
 * Exercises ProtocolLog, the timestamped message log, against a test clock that moves only through
 * advance and set, so every stamp in an expected line is known in advance. Each test builds a log
 * over that clock and drives it through addLine, setText, echoOnly, load, save or the delayed
 * auto-save. It then checks lines(), the signals it emits, the echoed bytes or the bytes on disk.
 * lines() and saved files list the newest entry first, with CR LF after each saved line, while
 * echo output runs oldest first with LF. The auto-save tests need the event loop that qWait and
 * the QTRY_ macros run, so the log's delayed write can fire.
 */
#include "log/ProtocolLog.h"
#include "platform/Clock.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

#ifdef Q_OS_UNIX
#include <cstdio>
#include <unistd.h>
#endif

namespace {

// Shared test instant for every test that never moves the clock; its hour, minute, second and
// millisecond 13, 5, 9 and 123 reappear in the stamp below.
const QDateTime christmas(QDate(2018, 12, 24), QTime(13, 5, 9, 123));
// The expected rendering of christmas, with zero-padded fields, milliseconds after a third colon
// and a trailing colon before the message, so an expected line can be built as stamp + message.
const QString stamp = QStringLiteral("24-12-2018 13:05:09:123:");

// Returns an empty array when the file cannot be opened, so a missing file compares equal to an
// empty one; tests that care about existence check QFile::exists separately.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

// Counts as success only when the whole array was written, so QVERIFY catches a short write before
// the log ever reads the file.
bool writeAll(const QString &path, const QByteArray &data)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(data) == data.size();
}

// Writes a byte-order mark in front of the text, which lets the load rows check that the mark is
// recognised and dropped for each encoding.
QByteArray encoded(QStringConverter::Encoding encoding, const QString &text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::WriteBom);
    return encoder.encode(text);
}

} // namespace

// Each private slot is one Qt Test function; a slot ending in _data supplies the rows for the slot
// of the same name without that suffix.
class TestProtocolLog : public QObject
{
    Q_OBJECT

private slots:
    void formatLine_data();
    void formatLine();
    void addLine_keepsNewestFirstWithinOneMillisecond();
    void addLine_splitsLineBreaks_data();
    void addLine_splitsLineBreaks();
    void addLine_echoesToDevice();
#ifdef Q_OS_UNIX
    void addLine_echoesToStandardOutput();
#endif
    void setText_takesOperatorEdits();
    void echoOnly_showsWithoutKeeping();
    void maximumLines_dropsTheOldest_data();
    void maximumLines_dropsTheOldest();
    void autoSave_writesSoonAfterChanges();
    void autoSave_failureSaidOnce();
    void saveAndLoad_roundTripGrowsAcrossRuns();
    void load_encodingsAndLineEnds_data();
    void load_encodingsAndLineEnds();
    void load_failures_data();
    void load_failures();
    void save_failures_data();
    void save_failures();
};

// Rows cover zero padding of every field, the last and first millisecond of a day, an empty
// message, and a message with a doubled blank and no space after a full stop, which must come out
// unchanged.
void TestProtocolLog::formatLine_data()
{
    QTest::addColumn<QDateTime>("at");
    QTest::addColumn<QString>("message");
    QTest::addColumn<QString>("expected");

    QTest::newRow("example") << christmas << "Programm gestartet"
                             << "24-12-2018 13:05:09:123:Programm gestartet";
    QTest::newRow("small numbers padded") << QDateTime(QDate(2019, 1, 2), QTime(3, 4, 5, 6)) << "x"
                                          << "02-01-2019 03:04:05:006:x";
    QTest::newRow("last millisecond of the day")
        << QDateTime(QDate(2020, 2, 29), QTime(23, 59, 59, 999)) << "Ein neuer Tag!"
        << "29-02-2020 23:59:59:999:Ein neuer Tag!";
    QTest::newRow("midnight") << QDateTime(QDate(2021, 3, 1), QTime(0, 0)) << "Programm beendet"
                              << "01-03-2021 00:00:00:000:Programm beendet";
    QTest::newRow("empty message") << christmas << ""
                                   << "24-12-2018 13:05:09:123:";
    QTest::newRow("message kept verbatim")
        << christmas << "Bei der Abfrage der Druckjobs  ist ein Fehler aufgetreten.Operation abgebrochen"
        << "24-12-2018 13:05:09:123:Bei der Abfrage der Druckjobs  ist ein Fehler "
           "aufgetreten.Operation abgebrochen";
}

void TestProtocolLog::formatLine()
{
    QFETCH(QDateTime, at);
    QFETCH(QString, message);
    QFETCH(QString, expected);
    // formatLine is called on the class itself, so no clock or log is needed for these rows.
    QCOMPARE(ProtocolLog::formatLine(at, message), expected);
}

// Two lines with equal stamps still come out newest first, with "zwei" above "eins", so the log
// orders entries by arrival rather than by sorting on the stamp.
void TestProtocolLog::addLine_keepsNewestFirstWithinOneMillisecond()
{
    FixedClock clock(christmas);
    ProtocolLog log(clock);
    log.addLine("eins");
    log.addLine("zwei"); // same millisecond
    // One millisecond later the stamp's :123: becomes :124:, as the first expected line shows.
    clock.advance(1);
    log.addLine("drei");
    QCOMPARE(log.lines(), QStringList({"24-12-2018 13:05:09:124:drei", stamp + "zwei", stamp + "eins"}));
}

// Only the first line of an entry carries the stamp and later lines are stored bare. CR LF counts
// as one break and a lone CR as one break. An empty segment stays an empty line, a trailing break
// leaves an empty last line, and a leading break leaves the stamp alone on the first line.
void TestProtocolLog::addLine_splitsLineBreaks_data()
{
    QTest::addColumn<QString>("message");
    QTest::addColumn<QStringList>("entry");

    QTest::newRow("LF") << "Fehler\nZeile 2" << QStringList{stamp + "Fehler", "Zeile 2"};
    QTest::newRow("CR LF") << "Fehler\r\nZeile 2\r\nZeile 3"
                           << QStringList{stamp + "Fehler", "Zeile 2", "Zeile 3"};
    QTest::newRow("CR") << "Fehler\rZeile 2" << QStringList{stamp + "Fehler", "Zeile 2"};
    QTest::newRow("empty line inside") << "a\n\nb" << QStringList{stamp + "a", "", "b"};
    QTest::newRow("break at the end") << "a\r\n" << QStringList{stamp + "a", ""};
    QTest::newRow("break at the start") << "\nb" << QStringList{stamp, "b"};
}

void TestProtocolLog::addLine_splitsLineBreaks()
{
    QFETCH(QString, message);
    QFETCH(QStringList, entry);

    FixedClock clock(christmas);
    ProtocolLog log(clock);
    // The earlier line shows that a new entry goes above the existing content, keeping its own
    // lines in top-down order rather than reversing them.
    log.setText("alt");
    QSignalSpy added(&log, &ProtocolLog::lineAdded);
    log.addLine(message);

    QCOMPARE(log.lines(), entry + QStringList{"alt"});
    QCOMPARE(added.size(), 1);
    // lineAdded fires once for the whole entry and carries its lines joined with LF whatever break
    // style came in, so "a\r\n" arrives as stamp + "a\n".
    QCOMPARE(added.at(0).at(0).toString(), entry.join('\n'));
}

void TestProtocolLog::addLine_echoesToDevice()
{
    FixedClock clock(christmas);
    ProtocolLog log(clock);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    log.setEchoDevice(&out);
    log.addLine("Programm gestartet");
    log.addLine(QStringLiteral("Prüfung\nzweite Zeile"));
    // Clearing the device only stops the echo; the next line still enters the log, hence four
    // lines: one, plus two from the split entry, plus one.
    log.setEchoDevice(nullptr);
    log.addLine("nicht mehr ausgegeben");

    // Chronological, unlike the pane; UTF-8 on this platform.
    QCOMPARE(out.data(),
             (stamp + "Programm gestartet\n" + stamp + QStringLiteral("Prüfung\nzweite Zeile\n")).toUtf8());
    QCOMPARE(log.lines().size(), 4);
}

#ifdef Q_OS_UNIX
// Captures what the log writes to standard output by pointing file descriptor 1 at a temporary
// file for a few lines.
void TestProtocolLog::addLine_echoesToStandardOutput()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("stdout.txt");
    QFile capture(path);
    QVERIFY(capture.open(QIODevice::WriteOnly));

    FixedClock clock(christmas);
    ProtocolLog log(clock);

    // Point file descriptor 1 at the capture file for the duration of two lines.
    std::fflush(stdout);
    // dup keeps a copy of the real standard output so it can be restored afterwards; without that,
    // all later test output would go to the capture file.
    const int saved = ::dup(STDOUT_FILENO);
    QVERIFY(saved >= 0);
    QVERIFY(::dup2(capture.handle(), STDOUT_FILENO) >= 0);
    log.setEchoToStandardOutput(true);
    log.addLine("Programm gestartet");
    log.addLine("Ein neuer Tag!");
    log.setEchoToStandardOutput(false);
    log.addLine("nicht ausgegeben");
    // Flushing before restoring the descriptor pushes any buffered echo into the capture file
    // instead of letting it reach the real standard output later.
    std::fflush(stdout);
    ::dup2(saved, STDOUT_FILENO);
    ::close(saved);
    capture.close();

    // Only the two lines written while echo was on appear, oldest first, each ending in LF.
    QCOMPARE(readAll(path), (stamp + "Programm gestartet\n" + stamp + "Ein neuer Tag!\n").toUtf8());
}
#endif

void TestProtocolLog::setText_takesOperatorEdits()
{
    FixedClock clock(christmas);
    ProtocolLog log(clock);
    log.addLine("Programm gestartet");
    // The spy starts after addLine, so it counts only the effects of setText.
    QSignalSpy replaced(&log, &ProtocolLog::contentReplaced);

    log.setText(log.text()); // the pane hands back what it shows: nothing changes
    QCOMPARE(replaced.size(), 0);

    // A different text replaces the content as a whole and is kept line by line as given, so the
    // operator's unstamped note stays unstamped.
    log.setText("Notiz des Bedieners\n" + stamp + "Programm gestartet");
    QCOMPARE(replaced.size(), 1);
    QCOMPARE(log.lines(), QStringList({"Notiz des Bedieners", stamp + "Programm gestartet"}));
}

// echoOnly formats and echoes a message the same way addLine does, splitting it into lines, but
// keeps nothing in lines() and emits no lineAdded.
void TestProtocolLog::echoOnly_showsWithoutKeeping()
{
    FixedClock clock(christmas);
    ProtocolLog log(clock);
    QBuffer out;
    out.open(QIODevice::WriteOnly);
    log.setEchoDevice(&out);
    QSignalSpy added(&log, &ProtocolLog::lineAdded);
    log.echoOnly(QStringLiteral("Warnung: Keine Verbindung\nzweite Zeile"));
    QCOMPARE(out.data(), (stamp + QStringLiteral("Warnung: Keine Verbindung\nzweite Zeile\n")).toUtf8());
    QVERIFY(log.lines().isEmpty());
    QCOMPARE(added.size(), 0);
}

// However the lines arrive, at most the maximum is kept: the newest ones.
void TestProtocolLog::maximumLines_dropsTheOldest_data()
{
    // Each row names a way of putting five stamped lines into a log limited to three; "lower"
    // fills the log with no limit set and lowers the limit afterwards.
    QTest::addColumn<QString>("way");
    QTest::newRow("added one by one") << "add";
    QTest::newRow("one entry of several lines") << "multiline";
    QTest::newRow("loaded from the file") << "load";
    QTest::newRow("the operator's text") << "setText";
    QTest::newRow("maximum lowered afterwards") << "lower";
}

void TestProtocolLog::maximumLines_dropsTheOldest()
{
    QFETCH(QString, way);
    FixedClock clock(christmas);
    ProtocolLog log(clock);
    if (way != QLatin1String("lower"))
        log.setMaximumLines(3);
    const QStringList five{"5", "4", "3", "2", "1"}; // newest first
    if (way == QLatin1String("add") || way == QLatin1String("lower")) {
        // Reverse iteration adds "1" first and "5" last, so "5" ends up newest and on top.
        for (auto line = five.crbegin(); line != five.crend(); ++line)
            log.addLine(*line);
    } else if (way == QLatin1String("multiline")) {
        // A single entry of five lines, of which only "1" carries the stamp.
        log.addLine(QStringLiteral("1\n2\n3\n4\n5"));
    } else if (way == QLatin1String("load")) {
        QTemporaryDir dir;
        const QString path = dir.filePath(QStringLiteral("p.txt"));
        // The file lists the lines newest first with CR LF, the same layout that save writes.
        QVERIFY(writeAll(
            path, (stamp + "5\r\n" + stamp + "4\r\n" + stamp + "3\r\n" + stamp + "2\r\n" + stamp + "1\r\n")
                      .toUtf8()));
        QVERIFY(log.load(path));
    } else {
        log.setText(stamp + "5\n" + stamp + "4\n" + stamp + "3\n" + stamp + "2\n" + stamp + "1");
    }
    if (way == QLatin1String("lower")) {
        // Lowering the limit trims the content already held and reports it as one content
        // replacement.
        QSignalSpy replaced(&log, &ProtocolLog::contentReplaced);
        log.setMaximumLines(3);
        QCOMPARE(replaced.size(), 1);
    }
    if (way == QLatin1String("multiline")) {
        // One entry keeps its first (stamped) line on top; its last lines go.
        QCOMPARE(log.lines(), (QStringList{stamp + "1", "2", "3"}));
        return;
    }
    QCOMPARE(log.lines(), (QStringList{stamp + "5", stamp + "4", stamp + "3"}));
    // Adding a sixth line pushes out the oldest one kept, so the limit still holds for lines added
    // later.
    log.addLine("6");
    QCOMPARE(log.lines(), (QStringList{stamp + "6", stamp + "5", stamp + "4"}));
}

// The auto-save target is a callback asked for a path when a save is due; an empty answer means
// nothing is written.
void TestProtocolLog::autoSave_writesSoonAfterChanges()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("p.txt"));
    FixedClock clock(christmas);
    ProtocolLog log(clock);
    // The default delay is pinned to the published constant and kept at ten seconds or less.
    QCOMPARE(log.autoSaveDelay(), ProtocolLog::kDefaultAutoSaveDelayMs);
    QVERIFY(ProtocolLog::kDefaultAutoSaveDelayMs <= 10000);
    bool enabled = false;
    log.setAutoSaveTarget([&] { return enabled ? path : QString(); });
    // A 50 ms delay keeps the waits short; the 150 ms wait below is three times the delay, long
    // enough for a save to have run.
    log.setAutoSaveDelay(50);

    // A target that answers "none" (the protocol option is off) writes nothing.
    log.addLine("eins");
    QTest::qWait(150);
    QVERIFY(!QFile::exists(path));

    // Several changes within the delay are written together, shortly afterwards.
    enabled = true;
    log.addLine("zwei");
    log.addLine("drei");
    // Right after the changes the save is only scheduled, so the file does not exist yet.
    // QTRY_COMPARE then runs the event loop until the timer writes all three lines, including
    // "eins", which was added while the target answered none.
    QVERIFY(log.autoSavePending());
    QVERIFY(!QFile::exists(path));
    QTRY_COMPARE(readAll(path), (stamp + "drei\r\n" + stamp + "zwei\r\n" + stamp + "eins\r\n").toUtf8());
    QVERIFY(!log.autoSavePending());

    // flushAutoSave writes what is due at once.
    log.setAutoSaveDelay(60000);
    // With a 60 second delay the timer cannot fire during the test, so the new line in the file
    // can only come from flushAutoSave.
    log.addLine("vier");
    log.flushAutoSave();
    QVERIFY(readAll(path).startsWith((stamp + "vier\r\n").toUtf8()));
    QVERIFY(!log.autoSavePending());
}

void TestProtocolLog::autoSave_failureSaidOnce()
{
    QTemporaryDir dir;
    // The target lies inside folders that do not exist, so every save attempt fails until the
    // folders are made.
    const QString path = dir.filePath(QStringLiteral("no/such/folder/p.txt"));
    FixedClock clock(christmas);
    ProtocolLog log(clock);
    log.setAutoSaveTarget([&] { return path; });
    log.setAutoSaveDelay(10);
    QSignalSpy failed(&log, &ProtocolLog::autoSaveFailed);

    log.addLine("eins");
    // The failure is also recorded as a line in the protocol itself, which the check on the first
    // line reads.
    QTRY_COMPARE(failed.size(), 1);
    QVERIFY2(log.lines().first().contains(QStringLiteral("In die Protokolldatei")),
             qPrintable(log.lines().first()));
    // A second failure in a row emits no signal and adds no notice, so the log holds three lines:
    // the two added and one failure notice.
    log.addLine("zwei");
    QTest::qWait(100);
    QCOMPARE(failed.size(), 1);
    QCOMPARE(log.lines().size(), 3);

    // Once the folder exists the next save works, and a later failure is said again.
    QVERIFY(QDir().mkpath(QFileInfo(path).absolutePath()));
    log.addLine("drei");
    QTRY_VERIFY(QFile::exists(path));
    // Removing the folder makes the next save fail again; because a save succeeded in between,
    // autoSaveFailed fires a second time.
    QVERIFY(QDir(QFileInfo(path).absolutePath()).removeRecursively());
    log.addLine("vier");
    QTRY_COMPARE(failed.size(), 2);
}

void TestProtocolLog::saveAndLoad_roundTripGrowsAcrossRuns()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // defaultFilePath joins the given folder with a fixed file name.
    const QString path = ProtocolLog::defaultFilePath(dir.path());
    QVERIFY(path.endsWith("/SpoolexProtokoll.txt"));
    FixedClock clock(christmas);

    // First run: the option was switched on during the run, nothing was loaded.
    {
        ProtocolLog log(clock);
        log.addLine(QStringLiteral("* Abteilung \"Büro\" nicht gefunden!"));
        // The trailing LF makes an entry whose second line is empty, which must survive both save
        // and reload.
        log.addLine(QStringLiteral("Preis 5 €\n"));
        // 1000 ms later the seconds field goes from 09 to 10, as in the first line of firstRun.
        clock.advance(1000);
        log.addLine("Programm beendet");
        QVERIFY(log.save(path));
    }
    const QByteArray firstRun = (QStringLiteral("24-12-2018 13:05:10:123:Programm beendet\r\n") + stamp +
                                 QStringLiteral("Preis 5 €\r\n\r\n") + stamp +
                                 QStringLiteral("* Abteilung \"Büro\" nicht gefunden!\r\n"))
                                    .toUtf8();
    QCOMPARE(readAll(path), firstRun); // UTF-8 without byte-order mark, CR LF after every line

    // Second run: restore, start line on top, save again.
    clock.set(QDateTime(QDate(2018, 12, 27), QTime(7, 0)));
    ProtocolLog log(clock);
    QSignalSpy replaced(&log, &ProtocolLog::contentReplaced);
    // A load replaces the whole content in one step, hence exactly one contentReplaced.
    QVERIFY(log.load(path));
    QCOMPARE(replaced.size(), 1);
    // Four lines: the end line, the price line, its empty second line and the department line.
    QCOMPARE(log.lines().size(), 4);
    QCOMPARE(log.lines().at(2), QString()); // the empty line survives
    log.addLine("Programm gestartet");
    QCOMPARE(log.lines().first(), "27-12-2018 07:00:00:000:Programm gestartet");
    QVERIFY(log.save(path));
    // save writes the whole content, so the file now holds the new start line above everything
    // from the first run.
    QCOMPARE(readAll(path), "27-12-2018 07:00:00:000:Programm gestartet\r\n" + firstRun);

    // An empty protocol makes an empty file, which loads as an empty protocol.
    ProtocolLog empty(clock);
    QVERIFY(empty.save(path));
    QCOMPARE(readAll(path), QByteArray());
    QVERIFY(log.load(path));
    QVERIFY(log.lines().isEmpty());
}

// Each row pairs the raw bytes of a file with the lines load must produce. The rows expect
// byte-order marks to select UTF-8, UTF-16 or UTF-32, and bytes that are not valid UTF-8 to be
// read as Windows-1252 line by line, since one row mixes both kinds of line in one file.
void TestProtocolLog::load_encodingsAndLineEnds_data()
{
    QTest::addColumn<QByteArray>("file");
    QTest::addColumn<QStringList>("lines");

    const QString umlauts = QStringLiteral("Prüfzettel für Größe Ä Ö Ü ä ö ü ß");
    const QStringList twoLines{stamp + umlauts, stamp + "Programm gestartet"};
    // The same two lines are reused for every encoding, so the encoding is the only thing that
    // differs between those rows.
    const QString twoLinesText = twoLines.join("\r\n") + "\r\n";

    QTest::newRow("UTF-8 without byte-order mark") << twoLinesText.toUtf8() << twoLines;
    QTest::newRow("UTF-8 with byte-order mark") << encoded(QStringConverter::Utf8, twoLinesText) << twoLines;
    QTest::newRow("UTF-16 LE with byte-order mark")
        << encoded(QStringConverter::Utf16LE, twoLinesText) << twoLines;
    QTest::newRow("UTF-16 BE with byte-order mark")
        << encoded(QStringConverter::Utf16BE, twoLinesText) << twoLines;
    QTest::newRow("UTF-32 LE with byte-order mark")
        << encoded(QStringConverter::Utf32LE, twoLinesText) << twoLines;
    QTest::newRow("Windows-1252 umlauts") << QByteArray("24-12-2018 13:05:09:123:Pr\xFC"
                                                        "fzettel f\xFC"
                                                        "r Gr\xF6\xDF"
                                                        "e \xC4 \xD6 \xDC \xE4 \xF6 \xFC \xDF\r\n"
                                                        "24-12-2018 13:05:09:123:Programm gestartet\r\n")
                                          << twoLines;
    QTest::newRow("Windows-1252 typographic range")
        << QByteArray("\x80 \x84Zitat\x93 \x96 \x97 \x99 \x8A\x9A\x8E\x9E\x9F \x8C\x9C \x85 \x81\r\n")
        << QStringList{QStringLiteral("€ „Zitat“ – — ™ ŠšŽžŸ Œœ … \u0081")};
    QTest::newRow("Windows-1252 line beside a UTF-8 line")
        << QByteArray("alt: Gr\xF6\xDF"
                      "e\r\n") +
               QStringLiteral("neu: Größe\r\n").toUtf8()
        << QStringList{QStringLiteral("alt: Größe"), QStringLiteral("neu: Größe")};
    // The last rows check that LF, CR and CR LF all end lines, that a missing final break still
    // yields a last line, that empty lines are kept, and that an empty file or one holding only a
    // UTF-8 mark gives no lines.
    QTest::newRow("LF line ends") << QByteArray("a\nb\n") << QStringList{"a", "b"};
    QTest::newRow("CR line ends") << QByteArray("a\rb\r") << QStringList{"a", "b"};
    QTest::newRow("last line without break") << QByteArray("a\r\nb") << QStringList{"a", "b"};
    QTest::newRow("empty lines kept") << QByteArray("a\r\n\r\n\r\nb\r\n") << QStringList{"a", "", "", "b"};
    QTest::newRow("empty file") << QByteArray() << QStringList{};
    QTest::newRow("byte-order mark only") << QByteArray("\xEF\xBB\xBF") << QStringList{};
}

void TestProtocolLog::load_encodingsAndLineEnds()
{
    QFETCH(QByteArray, file);
    QFETCH(QStringList, lines);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString path = dir.filePath("protokoll.txt");
    QVERIFY(writeAll(path, file));

    FixedClock clock(christmas);
    ProtocolLog log(clock);
    // FileResult also converts to bool, as the failure tests use; its error message is printed
    // here when the load fails.
    const ProtocolLog::FileResult result = log.load(path);
    QVERIFY2(result.ok, qPrintable(result.errorMessage));
    QCOMPARE(log.lines(), lines);
}

void TestProtocolLog::load_failures_data()
{
    QTest::addColumn<QString>("name"); // relative to a fresh folder; "<empty>" and "<blank>" stand alone
    QTest::addColumn<QString>("reason");

    // Every failure message ends with a fixed reason, and an empty name and a blank name share the
    // same one.
    QTest::newRow("no file name") << "<empty>"
                                  << "Es ist keine Protokolldatei angegeben.";
    QTest::newRow("blank file name") << "<blank>"
                                     << "Es ist keine Protokolldatei angegeben.";
    QTest::newRow("file deleted") << "SpoolexProtokoll.txt"
                                  << "Die Datei existiert nicht.";
    QTest::newRow("folder missing") << "weg/SpoolexProtokoll.txt"
                                    << "Die Datei existiert nicht.";
    QTest::newRow("a folder") << "ordner"
                              << "Der Name bezeichnet einen Ordner, keine Datei.";
}

void TestProtocolLog::load_failures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("ordner"));
    // "<blank>" maps to two spaces, which the log must treat as no name, just like an empty
    // string.
    const QString path = name == "<empty>" ? QString() : name == "<blank>" ? "  " : dir.filePath(name);

    FixedClock clock(christmas);
    ProtocolLog log(clock);
    log.addLine("vorher");
    const QStringList before = log.lines();
    QSignalSpy replaced(&log, &ProtocolLog::contentReplaced);

    const ProtocolLog::FileResult result = log.load(path);
    QVERIFY(!result);
    QVERIFY2(result.errorMessage.endsWith(reason), qPrintable(result.errorMessage));
    // When a real path was given, the message must name it using the platform's native separators.
    if (!path.trimmed().isEmpty())
        QVERIFY2(result.errorMessage.contains(QDir::toNativeSeparators(path)),
                 qPrintable(result.errorMessage));
    // A failed load leaves the earlier content in place and emits no contentReplaced.
    QCOMPARE(log.lines(), before);
    QCOMPARE(replaced.size(), 0);
}

void TestProtocolLog::save_failures_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("reason");

    QTest::newRow("no file name") << "<empty>"
                                  << "Es ist keine Protokolldatei angegeben.";
    QTest::newRow("folder missing") << "weg/SpoolexProtokoll.txt"
                                    << "existiert nicht.";
    QTest::newRow("a folder") << "ordner"
                              << "Der Name bezeichnet einen Ordner, keine Datei.";
    QTest::newRow("read-only file") << "schreibgeschuetzt.txt"
                                    << "Die Datei ist schreibgeschützt.";
}

void TestProtocolLog::save_failures()
{
    QFETCH(QString, name);
    QFETCH(QString, reason);

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QVERIFY(QDir(dir.path()).mkdir("ordner"));
    const QString readOnly = dir.filePath("schreibgeschuetzt.txt");
    QVERIFY(writeAll(readOnly, "alt\r\n"));
    // Clearing every write permission makes the file read-only; a user such as root may still
    // write it, so that row is skipped then.
    QVERIFY(QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    if (name == "schreibgeschuetzt.txt" && QFileInfo(readOnly).isWritable())
        QSKIP("The file system lets this user write read-only files (running as root).");
    const QString path = name == "<empty>" ? QString() : dir.filePath(name);

    FixedClock clock(christmas);
    ProtocolLog log(clock);
    log.addLine("Programm beendet");

    const ProtocolLog::FileResult result = log.save(path);
    QVERIFY(!result);
    QVERIFY2(result.errorMessage.endsWith(reason), qPrintable(result.errorMessage));
    // Every row checks that the read-only file keeps its old bytes and the folder is still a
    // folder, so no failed save touched either of them.
    QCOMPARE(readAll(readOnly), QByteArray("alt\r\n"));
    QVERIFY(QFileInfo(dir.filePath("ordner")).isDir());
}

// Runs with a core application and no GUI; its event loop is enough for the auto-save timers and
// for QTRY_ waits.
QTEST_GUILESS_MAIN(TestProtocolLog)
#include "TestProtocolLog.moc"

/*
 * Table-driven checks of MessageFormatter. replaceOccurrences is checked with and without case
 * folding, with a cap on the number of replacements, and with replacements that contain or rebuild
 * the pattern. format is checked turning [LF] markers into CRLF and filling [S] placeholders with
 * arguments in order. showFormattedMessage is checked formatting a message and passing it to
 * scripted dialogs. Each _data slot declares columns and named rows, and the matching slot fetches
 * each row with QFETCH and compares one call's result against it.
 */
#include "platform/ScriptedDialogs.h"
#include "sql/MessageFormatter.h"

#include <QTest>

class TestMessageFormatter : public QObject
{
    Q_OBJECT

private slots:
    void replaceOccurrences_data();
    void replaceOccurrences();
    void format_data();
    void format();
    void showFormattedMessage();
};

void TestMessageFormatter::replaceOccurrences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<bool>("caseSensitive");
    QTest::addColumn<int>("maximumCount");
    QTest::addColumn<QString>("expected");

    // A maximumCount of 0 means no cap, so every dash is replaced.
    QTest::newRow("all") << "a-b-c"
                         << "-"
                         << "+" << true << 0 << "a+b+c";
    // A positive count replaces from the left: with 1, "a-b-c" becomes "a+b-c".
    QTest::newRow("at most one") << "a-b-c"
                                 << "-"
                                 << "+" << true << 1 << "a+b-c";
    QTest::newRow("at most two") << "a-b-c-d"
                                 << "-"
                                 << "+" << true << 2 << "a+b+c-d";
    // A negative count replaces nothing.
    QTest::newRow("negative count changes nothing") << "a-b"
                                                    << "-"
                                                    << "+" << true << -1 << "a-b";
    // An empty pattern matches nowhere and leaves the text unchanged.
    QTest::newRow("empty pattern") << "abc"
                                   << ""
                                   << "x" << true << 0 << "abc";
    QTest::newRow("empty text") << ""
                                << "a"
                                << "x" << true << 0 << "";
    QTest::newRow("case sensitive misses") << "aXb"
                                           << "x"
                                           << "-" << true << 0 << "aXb";
    QTest::newRow("without case") << "aXbxc"
                                  << "x"
                                  << "-" << false << 0 << "a-b-c";
    // Folding covers only a-z: "Ä" does not match "ä", so only the final "ä" becomes "-".
    QTest::newRow("only a-z fold") << "ÄÖä"
                                   << "ä"
                                   << "-" << false << 0 << "ÄÖ-";
    // A replacement that contains the pattern is not searched again, so each [S] is wrapped once.
    QTest::newRow("pattern inside the replacement") << "a[S]b[S]"
                                                    << "[S]"
                                                    << "<[S]>" << false << 0 << "a<[S]>b<[S]>";
    // A "|||" already in the text ends up as the replacement too, so "x|||y-" becomes "x(-)y(-)".
    QTest::newRow("|||-step also resolves bars already in the text") << "x|||y-"
                                                                     << "-"
                                                                     << "(-)" << true << 0 << "x(-)y(-)";
    // Removing the inner "ab" from "aabb" leaves a new "ab", which is found and removed as well,
    // giving an empty string.
    QTest::newRow("searching from the start joins new occurrences") << "aabb"
                                                                    << "ab"
                                                                    << "" << true << 0 << "";
    // "abb" becomes "xab"; the "a" of the replacement and the following "b" form a new "ab", which
    // becomes "xxa", and then no "ab" is left.
    QTest::newRow("self-feeding replacement terminates") << "abb"
                                                         << "ab"
                                                         << "xa" << true << 0 << QStringLiteral("xxa");
    // The bar inside the replacement "x|" is not replaced again, so "a|b" gives "ax|b".
    QTest::newRow("pattern inside the bars terminates") << "a|b"
                                                        << "|"
                                                        << "x|" << true << 0 << "ax|b";
}

void TestMessageFormatter::replaceOccurrences()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(QString, replacement);
    QFETCH(bool, caseSensitive);
    QFETCH(int, maximumCount);
    QFETCH(QString, expected);

    QCOMPARE(MessageFormatter::replaceOccurrences(text, pattern, replacement, caseSensitive, maximumCount),
             expected);
}

void TestMessageFormatter::format_data()
{
    QTest::addColumn<QString>("messageTemplate");
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("expected");

    // Each [LF] becomes "\r\n", so two markers in a row give an empty line.
    QTest::newRow("line breaks") << "a[LF]b[LF][LF]c" << QStringList() << "a\r\nb\r\n\r\nc";
    QTest::newRow("line break marker in lower case") << "a[lf]b[Lf]c" << QStringList() << "a\r\nb\r\nc";
    // The lower-case placeholder [s] is filled too, and the arguments are used in order.
    QTest::newRow("arguments in order")
        << "Datei [S] in dem Ordner [s] nicht gefunden!" << QStringList{"a.fr3", "/x/"}
        << "Datei a.fr3 in dem Ordner /x/ nicht gefunden!";
    // A placeholder with no argument left stays as literal text.
    QTest::newRow("two placeholders, one argument") << "[S] und [S]" << QStringList{"eins"} << "eins und [S]";
    QTest::newRow("surplus arguments dropped") << "nur [S]" << QStringList{"a", "b"} << "nur a";
    // An [LF] that arrives inside an argument is not turned into a line break.
    QTest::newRow("line break marker in an argument stays") << "[S]" << QStringList{"x[LF]y"} << "x[LF]y";
    // "a[S]" fills the first placeholder, the [S] it brings is the next one filled, with "b", and
    // the template's own second [S] stays.
    QTest::newRow("an argument holding [S] takes the next argument")
        << "[S] [S]" << QStringList{"a[S]", "b"} << "ab [S]";
}

void TestMessageFormatter::format()
{
    QFETCH(QString, messageTemplate);
    QFETCH(QStringList, arguments);
    QFETCH(QString, expected);
    QCOMPARE(MessageFormatter::format(messageTemplate, arguments), expected);
}

void TestMessageFormatter::showFormattedMessage()
{
    ScriptedDialogs dialogs;
    // The queued answer is what the scripted dialog returns as the pressed button.
    dialogs.queueAnswer(DialogButton::Ok);
    const DialogButton pressed = MessageFormatter::showFormattedMessage(
        dialogs, QStringLiteral("Fehler: [S][LF]Ende"), {QStringLiteral("x")}, MessageKind::Information);
    QCOMPARE(pressed, DialogButton::Ok);
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().at(0).kind, MessageKind::Information);
    // The text follows the same rules as format: [S] becomes "x" and [LF] becomes CRLF.
    QCOMPARE(dialogs.messages().at(0).text, QStringLiteral("Fehler: x\r\nEnde"));
    QCOMPARE(dialogs.messages().at(0).buttons, DialogButtons(DialogButton::Ok));
}

QTEST_GUILESS_MAIN(TestMessageFormatter)
#include "TestMessageFormatter.moc"

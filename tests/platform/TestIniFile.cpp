/*
 * Tests IniFile, a reader and writer of INI-style files that changes only the lines it must and
 * keeps the file's line ends and encoding. Each test writes bytes into a fresh temporary folder
 * and opens IniFile on that path. It then reads typed values against a default, or queues writes
 * and calls save, and compares the readings or the raw bytes on disk. Queued writes are visible to
 * reads before save, save merges them into whatever the file holds at that moment, and a failed
 * save keeps them pending.
 */
#include "platform/IniFile.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

namespace {

// Returns an empty array when the file cannot be opened, so a missing file reads as empty.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// QVERIFY in a helper with no return value only returns from the helper, so a failed open skips
// the write here and the caller's later checks report the problem.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(bytes);
}

} // namespace

class TestIniFile : public QObject
{
    Q_OBJECT

private slots:
    // init runs before every test function and every data row, so each one starts with a new,
    // empty folder.
    void init();

    void readString_data();
    void readString();
    void readInteger_data();
    void readInteger();
    void readBool_data();
    void readBool();
    void readDate_data();
    void readDate();
    void missingFileGivesDefaults();

    void writeKeepsEverythingElse_data();
    void writeKeepsEverythingElse();
    void writtenValuesReadBack_data();
    void writtenValuesReadBack();
    void typedWritesUseFileFormat();
    void saveMergesChangesMadeMeanwhile();
    void windows1252FileStaysWindows1252();
    void utf16FileRoundTrip();
    void removeKeyAndSection();
    void saveFailureKeepsPendingWrites();

private:
    // The default name is test.ini, used by most tests; the missing-file test passes its own name.
    QString path(const QString &name = QStringLiteral("test.ini")) const { return m_dir->filePath(name); }
    // Owned here and replaced by init; assigning a new one destroys the old QTemporaryDir, which
    // removes its folder.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestIniFile::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

// Sample file with CR LF line ends covering the parser's edge cases: a comment line, an inline ';'
// that belongs to the value, an empty value, double and single quotes, an unpaired quote, a
// duplicate key, a line without '=', an indented key, a header with blanks inside its brackets, a
// value ending in a backslash, and a second section reusing an earlier name.
static const QByteArray kSample = "; KELVOR configuration\r\n"
                                  "[Options]\r\n"
                                  "Database = Produktion ; not a comment\r\n"
                                  "DatabaseName=\r\n"
                                  "Quoted=\" mssql \"\r\n"
                                  "Single='x'\r\n"
                                  "Unbalanced=\"abc\r\n"
                                  "Count=12\r\n"
                                  "Count=99\r\n"
                                  "Junk line without equals\r\n"
                                  "  Indented = yes  \r\n"
                                  "[ path ]\r\n"
                                  "Prog=C:\\Programme\\Meridan\\\r\n"
                                  "[Options]\r\n"
                                  "Later=second section is not read\r\n";

// "<default>" is the default passed to readString, so a row expecting it shows that the key counts
// as absent.
void TestIniFile::readString_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("expected");

    QTest::newRow("blanks around value trimmed, inline ; kept") << "Options"
                                                                << "Database"
                                                                << "Produktion ; not a comment";
    QTest::newRow("sections and keys ignore case") << "OPTIONS"
                                                   << "database"
                                                   << "Produktion ; not a comment";
    QTest::newRow("present but empty is empty, not default") << "Options"
                                                             << "DatabaseName"
                                                             << "";
    QTest::newRow("double quotes removed, inner blanks kept") << "Options"
                                                              << "Quoted"
                                                              << " mssql ";
    QTest::newRow("single quotes removed") << "Options"
                                           << "Single"
                                           << "x";
    QTest::newRow("one quote alone stays") << "Options"
                                           << "Unbalanced"
                                           << "\"abc";
    QTest::newRow("first duplicate key wins") << "Options"
                                              << "Count"
                                              << "12";
    QTest::newRow("indented key") << "Options"
                                  << "indented"
                                  << "yes";
    // "[ path ]" is found as "Path": blanks inside the brackets are trimmed and case is ignored.
    QTest::newRow("section header with blanks") << "Path"
                                                << "Prog"
                                                << "C:\\Programme\\Meridan\\";
    // Only the first of two sections with the same name is read, so the key under the second
    // [Options] counts as missing.
    QTest::newRow("only the first of two equal sections is read") << "Options"
                                                                  << "Later"
                                                                  << "<default>";
    QTest::newRow("missing key gives default") << "Options"
                                               << "Nothing"
                                               << "<default>";
    QTest::newRow("missing section gives default") << "Nowhere"
                                                   << "Database"
                                                   << "<default>";
}

void TestIniFile::readString()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, expected);
    writeAll(path(), kSample);
    const IniFile ini(path());
    QVERIFY(ini.existed());
    QCOMPARE(ini.readString(section, key, QStringLiteral("<default>")), expected);
}

// After trimming, only a whole decimal number or a hex number marked with $ or 0x that fits an int
// is accepted, so "$1F" gives 31. Anything else gives the default 77, including 99999999999, which
// is above the 32-bit int maximum of 2147483647.
void TestIniFile::readInteger_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<int>("expected");

    QTest::newRow("number") << QByteArray("42") << 42;
    QTest::newRow("negative") << QByteArray("-7") << -7;
    QTest::newRow("blanks trimmed") << QByteArray("  5 ") << 5;
    QTest::newRow("hex with $") << QByteArray("$1F") << 31;
    QTest::newRow("hex with 0x") << QByteArray("0x10") << 16;
    QTest::newRow("empty gives default") << QByteArray("") << 77;
    QTest::newRow("text gives default") << QByteArray("abc") << 77;
    QTest::newRow("trailing text gives default") << QByteArray("12abc") << 77;
    QTest::newRow("decimal point gives default") << QByteArray("1.5") << 77;
    QTest::newRow("out of range gives default") << QByteArray("99999999999") << 77;
    QTest::newRow("sign alone gives default") << QByteArray("-") << 77;
}

void TestIniFile::readInteger()
{
    QFETCH(QByteArray, value);
    QFETCH(int, expected);
    writeAll(path(), "[S]\nK=" + value + "\n");
    QCOMPARE(IniFile(path()).readInteger(QStringLiteral("S"), QStringLiteral("K"), 77), expected);
}

// Only numbers count: 0 is false and any other integer is true, while a word such as True or an
// empty value gives the default.
void TestIniFile::readBool_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("0 is false") << QByteArray("K=0") << true << false;
    QTest::newRow("1 is true") << QByteArray("K=1") << false << true;
    QTest::newRow("any other number is true") << QByteArray("K=-3") << false << true;
    QTest::newRow("empty gives default true") << QByteArray("K=") << true << true;
    QTest::newRow("empty gives default false") << QByteArray("K=") << false << false;
    QTest::newRow("word gives default") << QByteArray("K=True") << false << false;
    QTest::newRow("missing gives default") << QByteArray("Other=1") << true << true;
}

void TestIniFile::readBool()
{
    QFETCH(QByteArray, line);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    writeAll(path(), "[S]\n" + line + "\n");
    QCOMPARE(IniFile(path()).readBool(QStringLiteral("S"), QStringLiteral("K"), defaultValue), expected);
}

// Dates are read as day.month.year with a four-digit year and optional leading zeros; other
// layouts, short years and days that do not exist give the fallback.
void TestIniFile::readDate_data()
{
    QTest::addColumn<QByteArray>("value");
    QTest::addColumn<QDate>("expected");

    const QDate fallback(2000, 1, 1);
    QTest::newRow("dd.MM.yyyy") << QByteArray("18.10.2018") << QDate(2018, 10, 18);
    QTest::newRow("without leading zeros") << QByteArray("1.2.2020") << QDate(2020, 2, 1);
    QTest::newRow("ISO is not the format") << QByteArray("2018-10-18") << fallback;
    QTest::newRow("no such day") << QByteArray("31.02.2020") << fallback;
    QTest::newRow("two-digit year") << QByteArray("18.10.18") << fallback;
    QTest::newRow("empty") << QByteArray("") << fallback;
}

void TestIniFile::readDate()
{
    QFETCH(QByteArray, value);
    QFETCH(QDate, expected);
    writeAll(path(), "[S]\nK=" + value + "\n");
    QCOMPARE(IniFile(path()).readDate(QStringLiteral("S"), QStringLiteral("K"), QDate(2000, 1, 1)), expected);
}

// A missing file is not an error: existed() is false, readString with no default gives an empty
// string, readInteger gives its default, and there are no sections.
void TestIniFile::missingFileGivesDefaults()
{
    const IniFile ini(path(QStringLiteral("absent.ini")));
    QVERIFY(!ini.existed());
    QCOMPARE(ini.readString(QStringLiteral("Options"), QStringLiteral("DatabaseDriverName")), QString());
    QCOMPARE(ini.readInteger(QStringLiteral("Options"), QStringLiteral("X"), 5), 5);
    QVERIFY(ini.sections().isEmpty());
}

// Each row changes one key and compares the whole file, which shows that every byte outside the
// changed or added line stays as it was.
void TestIniFile::writeKeepsEverythingElse_data()
{
    QTest::addColumn<QByteArray>("before");
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QByteArray>("after");

    // Section and key match regardless of case, yet the line keeps its own spelling of the key and
    // the blanks around '=', and the old inline ';' text goes away with the old value.
    QTest::newRow("replace value, keep key spelling and spacing")
        << kSample << "options"
        << "DATABASE"
        << "Test" << QByteArray(kSample).replace("Database = Produktion ; not a comment", "Database = Test");
    QTest::newRow("only the first duplicate changes")
        << kSample << "Options"
        << "Count"
        << "1" << QByteArray(kSample).replace("Count=12", "Count=1");
    // A new key goes right after the last line of its section and uses the file's own CR LF
    // ending.
    QTest::newRow("new key after the last line of its section")
        << kSample << "PATH"
        << "Update"
        << "\\\\srv\\upd"
        << QByteArray(kSample).replace("Meridan\\\r\n", "Meridan\\\r\nUpdate=\\\\srv\\upd\r\n");
    // Blank lines before the next header are not treated as part of the section, so the new key
    // lands above them.
    QTest::newRow("new key before blank lines that end the section")
        << QByteArray("[A]\nx=1\n\n\n[B]\ny=2\n") << "A"
        << "z"
        << "3" << QByteArray("[A]\nx=1\nz=3\n\n\n[B]\ny=2\n");
    // A file without a final break gets one before the new section, in the file's own CR LF style.
    QTest::newRow("new section at the end, line ending of the file")
        << QByteArray("[A]\r\nx=1") << "Options"
        << "MySQLConncetionVariante"
        << "1" << QByteArray("[A]\r\nx=1\r\n[Options]\r\nMySQLConncetionVariante=1\r\n");
    // An empty file has no line end to copy, so the new lines use LF.
    QTest::newRow("empty file") << QByteArray() << "Options"
                                << "K"
                                << "v" << QByteArray("[Options]\nK=v\n");
    // Leading or trailing blanks would be trimmed on reading, so such a value is written inside
    // double quotes.
    QTest::newRow("value that would be trimmed is quoted") << QByteArray("[A]\nx=1\n") << "A"
                                                           << "x"
                                                           << " a " << QByteArray("[A]\nx=\" a \"\n");
    // Each break in the value, whether CR LF or a lone LF, becomes one blank, so the value cannot
    // start a new line or section: "a\r\n[B]\nb" is written as "a [B] b".
    QTest::newRow("line breaks cannot enter the file") << QByteArray("[A]\nx=1\n") << "A"
                                                       << "x"
                                                       << "a\r\n[B]\nb" << QByteArray("[A]\nx=a [B] b\n");
    // A UTF-8 file with a byte-order mark keeps the mark, and the new value is written in UTF-8.
    QTest::newRow("UTF-8 BOM kept") << QByteArray("\xEF\xBB\xBF[A]\nx=\xC3\xA4\n") << "A"
                                    << "y" << QString::fromUtf8("ö")
                                    << QByteArray("\xEF\xBB\xBF[A]\nx=\xC3\xA4\ny=\xC3\xB6\n");
}

void TestIniFile::writeKeepsEverythingElse()
{
    QFETCH(QByteArray, before);
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QByteArray, after);
    writeAll(path(), before);
    IniFile ini(path());
    ini.writeString(section, key, value);
    QVERIFY(ini.save());
    QCOMPARE(readAll(path()), after);
}

// Values that need quoting or contain ';' or '=' must read back unchanged, both from the same
// object before save and from a new object after it.
void TestIniFile::writtenValuesReadBack_data()
{
    QTest::addColumn<QString>("value");
    QTest::newRow("plain") << "abc";
    QTest::newRow("empty") << "";
    QTest::newRow("blanks around") << "  x  ";
    QTest::newRow("quoted") << "\"x\"";
    QTest::newRow("semicolon and equals") << "a;b=c";
    QTest::newRow("umlauts") << QString::fromUtf8("Prüfzettel Größe");
}

void TestIniFile::writtenValuesReadBack()
{
    QFETCH(QString, value);
    {
        // The inner block destroys the first object before a second one reads the saved file.
        IniFile ini(path());
        ini.writeString(QStringLiteral("S"), QStringLiteral("K"), value);
        QCOMPARE(ini.readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("-")), value);
        QVERIFY(ini.save());
    }
    QCOMPARE(IniFile(path()).readString(QStringLiteral("S"), QStringLiteral("K"), QStringLiteral("-")),
             value);
}

// Typed writes use the file's own formats: bool as 1 or 0, integer in decimal and date as
// dd.MM.yyyy with zero padding; a new file gets LF line ends.
void TestIniFile::typedWritesUseFileFormat()
{
    IniFile ini(path());
    ini.writeBool(QStringLiteral("S"), QStringLiteral("On"), true);
    ini.writeBool(QStringLiteral("S"), QStringLiteral("Off"), false);
    ini.writeInteger(QStringLiteral("S"), QStringLiteral("N"), -12);
    ini.writeDate(QStringLiteral("S"), QStringLiteral("D"), QDate(2018, 3, 5));
    QVERIFY(ini.save());
    QCOMPARE(readAll(path()), QByteArray("[S]\nOn=1\nOff=0\nN=-12\nD=05.03.2018\n"));
}

// mine is opened before other saves section B, so saving mine has to re-read the file and add its
// own key instead of overwriting B, and afterwards mine also sees B.
void TestIniFile::saveMergesChangesMadeMeanwhile()
{
    writeAll(path(), "[A]\nx=1\n");
    IniFile mine(path());
    mine.writeString(QStringLiteral("A"), QStringLiteral("mine"), QStringLiteral("1"));
    {
        IniFile other(path());
        other.writeString(QStringLiteral("B"), QStringLiteral("theirs"), QStringLiteral("2"));
        QVERIFY(other.save());
    }
    QVERIFY(mine.save());
    QCOMPARE(readAll(path()), QByteArray("[A]\nx=1\nmine=1\n[B]\ntheirs=2\n"));
    QCOMPARE(mine.readString(QStringLiteral("B"), QStringLiteral("theirs")), QStringLiteral("2"));
}

void TestIniFile::windows1252FileStaysWindows1252()
{
    // "Größe" and the euro sign in Windows-1252, as written by a Windows program.
    const QByteArray before("[A]\r\nName=Gr\xF6\xDF"
                            "e \x80\r\n");
    writeAll(path(), before);
    IniFile ini(path());
    QCOMPARE(ini.readString(QStringLiteral("A"), QStringLiteral("Name")), QString::fromUtf8("Größe €"));
    // A character with no Windows-1252 code is written as '?', as the expected bytes show, and the
    // file keeps its encoding.
    ini.writeString(QStringLiteral("A"), QStringLiteral("Neu"), QString::fromUtf8("Prüfung – ok ☺"));
    QVERIFY(ini.save());
    QCOMPARE(readAll(path()), before + QByteArray("Neu=Pr\xFC"
                                                  "fung \x96 ok ?\r\n"));
}

// Builds a UTF-16 file by hand: a little-endian byte-order mark followed by the QString's code
// units in host byte order.
void TestIniFile::utf16FileRoundTrip()
{
    const QString text = QString::fromUtf8("[A]\r\nName=Größe\r\n");
    QByteArray before("\xFF\xFE");
    before.append(reinterpret_cast<const char *>(text.utf16()), text.size() * 2);
    writeAll(path(), before);
    IniFile ini(path());
    // Section and key lookups ignore case in UTF-16 files too.
    QCOMPARE(ini.readString(QStringLiteral("a"), QStringLiteral("name")), QString::fromUtf8("Größe"));
    ini.writeString(QStringLiteral("A"), QStringLiteral("Name"), QString::fromUtf8("Maß"));
    QVERIFY(ini.save());
    QCOMPARE(IniFile(path()).readString(QStringLiteral("A"), QStringLiteral("Name")),
             QString::fromUtf8("Maß"));
    // The saved file keeps the mark and stays in UTF-16.
    QVERIFY(readAll(path()).startsWith("\xFF\xFE[\0A\0]\0"));
}

// Removing a section drops its header and every line up to the next section or the end of the
// file, including the trailing comment; keys() reports what remains.
void TestIniFile::removeKeyAndSection()
{
    writeAll(path(), "; top\n[A]\nx=1\ny=2\n[B]\nz=3\n; end\n");
    IniFile ini(path());
    ini.removeKey(QStringLiteral("a"), QStringLiteral("X"));
    ini.removeSection(QStringLiteral("b"));
    QVERIFY(ini.save());
    QCOMPARE(readAll(path()), QByteArray("; top\n[A]\ny=2\n"));
    QCOMPARE(ini.keys(QStringLiteral("A")), QStringList{QStringLiteral("y")});
}

// The parent folder does not exist, so save fails with a German error text, and the queued write
// stays pending so a later save can still write it.
void TestIniFile::saveFailureKeepsPendingWrites()
{
    IniFile ini(m_dir->filePath(QStringLiteral("no-such-folder/x.ini")));
    ini.writeString(QStringLiteral("A"), QStringLiteral("x"), QStringLiteral("1"));
    QString error;
    QVERIFY(!ini.save(&error));
    QVERIFY2(error.contains(QStringLiteral("konnte nicht geschrieben werden")), qPrintable(error));
    QVERIFY(ini.hasPendingWrites());
}

QTEST_GUILESS_MAIN(TestIniFile)
#include "TestIniFile.moc"

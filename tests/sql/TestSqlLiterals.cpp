#include "platform/ScriptedDialogs.h"
#include "sql/FileHelpers.h"
#include "sql/SqlLiterals.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <limits>

Q_DECLARE_METATYPE(DatabaseType)

class TestSqlLiterals : public QObject
{
    Q_OBJECT

private slots:
    void dateLiteral_data();
    void dateLiteral();
    void timeLiteral_data();
    void timeLiteral();
    void stringLiteral_data();
    void stringLiteral();
    void integerText_data();
    void integerText();
    void removeSpecialChars_data();
    void removeSpecialChars();
    void listFolderFiles();
    void fileExistsInFolder();
};

void TestSqlLiterals::dateLiteral_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<DatabaseType>("type");
    QTest::addColumn<QString>("expected");

    const QDate day(2018, 10, 18);
    QTest::newRow("SQL Server") << day << DatabaseType::MSSQL << "'18.10.2018'";
    QTest::newRow("Oracle") << day << DatabaseType::Oracle << "TO_DATE('18.10.2018','DD.MM.YYYY')";
    QTest::newRow("MySQL") << day << DatabaseType::MySQL << "'2018/10/18'";
    QTest::newRow("SQLite") << day << DatabaseType::SQLite << "'2018-10-18'";
    QTest::newRow("InterBase") << day << DatabaseType::Interbase << "";
    QTest::newRow("None") << day << DatabaseType::None << "";

    const QDate empty;
    QTest::newRow("empty, SQL Server") << empty << DatabaseType::MSSQL << "NULL";
    QTest::newRow("empty, Oracle") << empty << DatabaseType::Oracle << "NULL";
    QTest::newRow("empty, MySQL") << empty << DatabaseType::MySQL << "0";
    QTest::newRow("empty, SQLite") << empty << DatabaseType::SQLite << "NULL";
    QTest::newRow("empty, InterBase") << empty << DatabaseType::Interbase << "";

    // Day 0 is 30 Dec 1899; anything on or before it counts as the empty date.
    QTest::newRow("day 0, SQL Server") << QDate(1899, 12, 30) << DatabaseType::MSSQL << "NULL";
    QTest::newRow("negative, MySQL") << QDate(1899, 12, 29) << DatabaseType::MySQL << "0";
    QTest::newRow("day 1, SQL Server") << QDate(1899, 12, 31) << DatabaseType::MSSQL << "'31.12.1899'";
    QTest::newRow("day 1, MySQL") << QDate(1899, 12, 31) << DatabaseType::MySQL << "'1899/12/31'";
    QTest::newRow("leading zeros") << QDate(2024, 2, 5) << DatabaseType::MSSQL << "'05.02.2024'";
}

void TestSqlLiterals::dateLiteral()
{
    QFETCH(QDate, date);
    QFETCH(DatabaseType, type);
    QFETCH(QString, expected);
    QCOMPARE(sqlDateLiteral(date, type), expected);
}

void TestSqlLiterals::timeLiteral_data()
{
    QTest::addColumn<QTime>("time");
    QTest::addColumn<QString>("expected");

    QTest::newRow("seconds dropped") << QTime(9, 5, 59) << "'09:05'";
    QTest::newRow("24 hours") << QTime(23, 59, 59, 999) << "'23:59'";
    QTest::newRow("midnight") << QTime(0, 0) << "'00:00'";
}

void TestSqlLiterals::timeLiteral()
{
    QFETCH(QTime, time);
    QFETCH(QString, expected);
    QCOMPARE(sqlTimeLiteral(time), expected);
}

void TestSqlLiterals::stringLiteral_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("maximumLength");
    QTest::addColumn<DatabaseType>("type");
    QTest::addColumn<QString>("expected");

    // An apostrophe is kept (doubled), so the value still matches the key it names.
    QTest::newRow("apostrophe doubled") << "O'Brien" << 0 << DatabaseType::MSSQL << "'O''Brien'";
    QTest::newRow("apostrophe, MySQL") << "O'Brien" << 0 << DatabaseType::MySQL << "'O''Brien'";
    QTest::newRow("apostrophe, SQLite") << "O'Brien" << 0 << DatabaseType::SQLite << "'O''Brien'";
    QTest::newRow("acute accent is no apostrophe") << "O´Brien" << 0 << DatabaseType::MSSQL << "'O´Brien'";
    QTest::newRow("rich text, same rule")
        << "{\\rtf1 it's}" << 0 << DatabaseType::MSSQL << "'{\\rtf1 it''s}'";
    QTest::newRow("rich text, MySQL") << "{\\rtf1 it's}" << 0 << DatabaseType::MySQL << "'{\\\\rtf1 it''s}'";
    // MySQL would read \' as an escaped apostrophe that does not end the literal.
    QTest::newRow("backslash before apostrophe, MySQL")
        << "a\\'; x" << 0 << DatabaseType::MySQL << "'a\\\\''; x'";
    QTest::newRow("backslash before apostrophe, SQL Server")
        << "a\\'; x" << 0 << DatabaseType::MSSQL << "'a\\''; x'";
    QTest::newRow("backslash, MySQL") << "C:\\Temp" << 0 << DatabaseType::MySQL << "'C:\\\\Temp'";
    QTest::newRow("backslash, SQL Server") << "C:\\Temp" << 0 << DatabaseType::MSSQL << "'C:\\Temp'";
    QTest::newRow("backslash, SQLite") << "C:\\Temp" << 0 << DatabaseType::SQLite << "'C:\\Temp'";
    QTest::newRow("blanks only") << "   " << 0 << DatabaseType::MSSQL << "''";
    QTest::newRow("empty") << "" << 10 << DatabaseType::MySQL << "''";
    QTest::newRow("trimmed of blanks and control characters") << " \t abc \r\n"
                                                              << 0 << DatabaseType::MSSQL << "'abc'";
    QTest::newRow("inner line breaks stay") << "a\r\nb" << 0 << DatabaseType::MSSQL << "'a\r\nb'";
    QTest::newRow("cut before doubling") << "C:\\Temp" << 3 << DatabaseType::MySQL << "'C:\\\\'";
    QTest::newRow("cut after trimming") << "  abcdef" << 3 << DatabaseType::MSSQL << "'abc'";
    QTest::newRow("300 characters, at most 250")
        << QString(300, u'x') << 250 << DatabaseType::MSSQL << "'" + QString(250, u'x') + "'";
    QTest::newRow("negative maximum means no limit") << "abcdef" << -1 << DatabaseType::MSSQL << "'abcdef'";

    // Characters no column can hold and the clients stop at: dropped, for every type.
    const QString nul(QChar(u'\0'));
    const QString high(QChar(0xD83D));
    const QString low(QChar(0xDE00));
    const QString pair = high + low; // U+1F600
    QTest::newRow("NUL dropped") << "A" + nul + "B" << 0 << DatabaseType::MySQL << "'AB'";
    QTest::newRow("NUL dropped, SQLite") << "A" + nul + "B" << 0 << DatabaseType::SQLite << "'AB'";
    QTest::newRow("NUL dropped, SQL Server") << "A" + nul + "B" << 0 << DatabaseType::MSSQL << "'AB'";
    QTest::newRow("unpaired high surrogate dropped")
        << "A" + high + "B" << 0 << DatabaseType::MySQL << "'AB'";
    QTest::newRow("unpaired low surrogate dropped") << "A" + low + "B" << 0 << DatabaseType::SQLite << "'AB'";
    QTest::newRow("reversed pair dropped") << "A" + low + high + "B" << 0 << DatabaseType::MySQL << "'AB'";
    QTest::newRow("surrogate pair kept")
        << "A" + pair + "B" << 0 << DatabaseType::MySQL << "'A" + pair + "B'";
    QTest::newRow("high surrogate at the end dropped") << "AB" + high << 0 << DatabaseType::MSSQL << "'AB'";
    QTest::newRow("cut never splits a pair") << "A" + pair << 2 << DatabaseType::MySQL << "'A'";
    // Other control characters stand raw inside a literal.
    const QString controls = QStringLiteral("a\tb") + QChar(0x01) + QStringLiteral("c\x1a\x1b\x7f\u0085d");
    QTest::newRow("inner control characters kept")
        << controls << 0 << DatabaseType::MySQL << "'" + controls + "'";
}

void TestSqlLiterals::stringLiteral()
{
    QFETCH(QString, text);
    QFETCH(int, maximumLength);
    QFETCH(DatabaseType, type);
    QFETCH(QString, expected);
    QCOMPARE(sqlStringLiteral(text, maximumLength, type), expected);
}

void TestSqlLiterals::integerText_data()
{
    QTest::addColumn<int>("value");
    QTest::addColumn<QString>("expected");

    QTest::newRow("no grouping") << 1234567 << "1234567";
    QTest::newRow("negative") << -42 << "-42";
    QTest::newRow("zero") << 0 << "0";
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "-2147483648";
}

void TestSqlLiterals::integerText()
{
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(sqlIntegerText(value), expected);
}

void TestSqlLiterals::removeSpecialChars_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("folder path") << "C:\\Daten\\A 12/3.x"
                                 << "C:\\Daten\\A_12_3x";
    QTest::newRow("drive colon kept, others replaced") << "C:a:b"
                                                       << "C:a_b";
    QTest::newRow("colon first") << ":ab"
                                 << "_ab";
    QTest::newRow("brackets and euro") << "Preis (5€) & mehr?"
                                       << "Preis_[5E]___mehr_";
    QTest::newRow("quotes and operators") << "a\"b'c´d`e*f+g$h|i>j<k"
                                          << "a_b_c_d_e_f_g_h_i_j_k";
    QTest::newRow("dots and line breaks removed") << "x\r\ny.z"
                                                  << "xyz";
    QTest::newRow("umlauts stay") << "Prüfzettel Öl"
                                  << "Prüfzettel_Öl";
    QTest::newRow("single character is cleaned too") << "/"
                                                     << "_";
    QTest::newRow("single dot") << "."
                                << "";
    QTest::newRow("empty") << ""
                           << "";
}

void TestSqlLiterals::removeSpecialChars()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(::removeSpecialChars(text), expected);
}

void TestSqlLiterals::listFolderFiles()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    for (const char *name : {"a.fr3", "B.FR3", "c.txt", ".hidden.fr3"}) {
        QFile file(dir.filePath(QString::fromLatin1(name)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(dir.path()).mkdir(QStringLiteral("sub.fr3")));

    QStringList names = ::listFolderFiles(dir.path(), QStringLiteral("*.fr3"));
    names.sort();
    QCOMPARE(names,
             QStringList({QStringLiteral(".hidden.fr3"), QStringLiteral("B.FR3"), QStringLiteral("a.fr3")}));
    QVERIFY(::listFolderFiles(dir.filePath(QStringLiteral("missing")), QStringLiteral("*")).isEmpty());
}

void TestSqlLiterals::fileExistsInFolder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString folder = dir.path() + QLatin1Char('/');
    {
        QFile file(folder + QStringLiteral("Etikett.fr3"));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    QVERIFY(QDir(folder).mkdir(QStringLiteral("Ordner.fr3")));

    ScriptedDialogs dialogs;
    QVERIFY(::fileExistsInFolder(dialogs, QStringLiteral("Etikett.fr3"), folder, true));
    QVERIFY(::fileExistsInFolder(dialogs, QStringLiteral("  Etikett.fr3 "), folder, true));
    QVERIFY(dialogs.messages().isEmpty());

    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("Fehlt.fr3"), folder, false));
    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("Ordner.fr3"), folder, false));
    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral(" "), folder, false));
    QVERIFY(dialogs.messages().isEmpty());
    QCOMPARE(dialogs.soundCount(), 0);

    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("Fehlt.fr3"), folder, true));
    QCOMPARE(dialogs.messages().size(), 1);
    QCOMPARE(dialogs.messages().at(0).kind, MessageKind::Information);
    QVERIFY(dialogs.messages().at(0).soundBefore);
    QCOMPARE(dialogs.messages().at(0).text,
             QStringLiteral("Datei Fehlt.fr3 in dem Ordner %1 nicht gefunden!").arg(folder));

    QVERIFY(!::fileExistsInFolder(dialogs, QStringLiteral("  "), folder, true));
    QCOMPARE(dialogs.messages().size(), 2);
    QCOMPARE(dialogs.messages().at(1).kind, MessageKind::Error);
    QVERIFY(!dialogs.messages().at(1).soundBefore);
    QCOMPARE(
        dialogs.messages().at(1).text,
        QStringLiteral("Fehler bei der Datei-Prüfung in einem Verzeichnis:\r\nKein Datei-Name angegeben!"));
    QCOMPARE(dialogs.messages().at(1).buttons, DialogButtons(DialogButton::Ok));
}

QTEST_GUILESS_MAIN(TestSqlLiterals)
#include "TestSqlLiterals.moc"

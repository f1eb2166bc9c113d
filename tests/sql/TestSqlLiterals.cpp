/*
 * Data-driven Qt tests for the functions that turn dates, times, strings and integers into SQL
 * literal text for each database type. Each `_data` slot builds a table: `addColumn` names the
 * columns, and `newRow` adds a row with values in that column order. The matching slot with the
 * same name then runs once per row, reads the row with `QFETCH` and compares the function's result
 * with the expected text.
 */
#include "sql/SqlLiterals.h"

#include <QTest>

#include <limits>

// Registers `DatabaseType` with Qt's metatype system, so it can be a column type for `addColumn`
// and read back by `QFETCH`.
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
};

void TestSqlLiterals::dateLiteral_data()
{
    QTest::addColumn<QDate>("date");
    QTest::addColumn<DatabaseType>("type");
    QTest::addColumn<QString>("expected");

    // Day 18 and month 10 differ, so each row shows its type's field order: day first with dots
    // for SQL Server, year first with slashes for MySQL, ISO dashes for SQLite.
    const QDate day(2018, 10, 18);
    QTest::newRow("SQL Server") << day << DatabaseType::MSSQL << "'18.10.2018'";
    QTest::newRow("Oracle") << day << DatabaseType::Oracle << "TO_DATE('18.10.2018','DD.MM.YYYY')";
    QTest::newRow("MySQL") << day << DatabaseType::MySQL << "'2018/10/18'";
    QTest::newRow("SQLite") << day << DatabaseType::SQLite << "'2018-10-18'";
    // InterBase and None give empty text even for a valid date.
    QTest::newRow("InterBase") << day << DatabaseType::Interbase << "";
    QTest::newRow("None") << day << DatabaseType::None << "";

    // A default-constructed `QDate` is invalid; most types write it as NULL, but MySQL writes 0
    // and InterBase empty text.
    const QDate empty;
    QTest::newRow("empty, SQL Server") << empty << DatabaseType::MSSQL << "NULL";
    QTest::newRow("empty, Oracle") << empty << DatabaseType::Oracle << "NULL";
    QTest::newRow("empty, MySQL") << empty << DatabaseType::MySQL << "0";
    QTest::newRow("empty, SQLite") << empty << DatabaseType::SQLite << "NULL";
    QTest::newRow("empty, InterBase") << empty << DatabaseType::Interbase << "";

    // Day 0 is 30 Dec 1899; anything on or before it counts as the empty date.
    QTest::newRow("day 0, SQL Server") << QDate(1899, 12, 30) << DatabaseType::MSSQL << "NULL";
    // 29 Dec 1899 is one day before day 0, so it counts as the empty date and MySQL gives 0.
    QTest::newRow("negative, MySQL") << QDate(1899, 12, 29) << DatabaseType::MySQL << "0";
    // 31 Dec 1899 is day 1, the first day written as a real literal.
    QTest::newRow("day 1, SQL Server") << QDate(1899, 12, 31) << DatabaseType::MSSQL << "'31.12.1899'";
    QTest::newRow("day 1, MySQL") << QDate(1899, 12, 31) << DatabaseType::MySQL << "'1899/12/31'";
    // Day and month are zero-padded to two digits, so 5 Feb gives 05.02.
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

    // Seconds and milliseconds are cut, not rounded, so 23:59:59.999 still gives 23:59 and never
    // rolls over.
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
    // In these rows a maximum of 0 or below means no limit. A positive maximum caps the character
    // count after trimming and before apostrophes or backslashes are doubled.
    QTest::addColumn<int>("maximumLength");
    QTest::addColumn<DatabaseType>("type");
    QTest::addColumn<QString>("expected");

    // An apostrophe is kept (doubled), so the value still matches the key it names.
    QTest::newRow("apostrophe doubled") << "O'Brien" << 0 << DatabaseType::MSSQL << "'O''Brien'";
    QTest::newRow("apostrophe, MySQL") << "O'Brien" << 0 << DatabaseType::MySQL << "'O''Brien'";
    QTest::newRow("apostrophe, SQLite") << "O'Brien" << 0 << DatabaseType::SQLite << "'O''Brien'";
    // Only the ASCII apostrophe is doubled; the acute accent passes through unchanged.
    QTest::newRow("acute accent is no apostrophe") << "O´Brien" << 0 << DatabaseType::MSSQL << "'O´Brien'";
    QTest::newRow("rich text, same rule")
        << "{\\rtf1 it's}" << 0 << DatabaseType::MSSQL << "'{\\rtf1 it''s}'";
    // MySQL doubles backslashes as well as apostrophes, so `\r` in rich text becomes `\\r`.
    QTest::newRow("rich text, MySQL") << "{\\rtf1 it's}" << 0 << DatabaseType::MySQL << "'{\\\\rtf1 it''s}'";
    // MySQL would read \' as an escaped apostrophe that does not end the literal.
    QTest::newRow("backslash before apostrophe, MySQL")
        << "a\\'; x" << 0 << DatabaseType::MySQL << "'a\\\\''; x'";
    // SQL Server keeps the backslash single and doubles only the apostrophe.
    QTest::newRow("backslash before apostrophe, SQL Server")
        << "a\\'; x" << 0 << DatabaseType::MSSQL << "'a\\''; x'";
    QTest::newRow("backslash, MySQL") << "C:\\Temp" << 0 << DatabaseType::MySQL << "'C:\\\\Temp'";
    QTest::newRow("backslash, SQL Server") << "C:\\Temp" << 0 << DatabaseType::MSSQL << "'C:\\Temp'";
    QTest::newRow("backslash, SQLite") << "C:\\Temp" << 0 << DatabaseType::SQLite << "'C:\\Temp'";
    // Blanks trim to nothing, and the result is two apostrophes, not NULL.
    QTest::newRow("blanks only") << "   " << 0 << DatabaseType::MSSQL << "''";
    QTest::newRow("empty") << "" << 10 << DatabaseType::MySQL << "''";
    // Tabs, carriage returns and line feeds at either end are trimmed like blanks.
    QTest::newRow("trimmed of blanks and control characters") << " \t abc \r\n"
                                                              << 0 << DatabaseType::MSSQL << "'abc'";
    // Trimming touches only the ends, so inner line breaks reach the literal raw.
    QTest::newRow("inner line breaks stay") << "a\r\nb" << 0 << DatabaseType::MSSQL << "'a\r\nb'";
    // The cut to 3 keeps "C:\" before MySQL doubles the backslash, so four characters end up
    // between the quotes.
    QTest::newRow("cut before doubling") << "C:\\Temp" << 3 << DatabaseType::MySQL << "'C:\\\\'";
    // Trimming runs first: "  abcdef" becomes "abcdef", and the cut to 3 then gives "abc".
    QTest::newRow("cut after trimming") << "  abcdef" << 3 << DatabaseType::MSSQL << "'abc'";
    QTest::newRow("300 characters, at most 250")
        << QString(300, u'x') << 250 << DatabaseType::MSSQL << "'" + QString(250, u'x') + "'";
    QTest::newRow("negative maximum means no limit") << "abcdef" << -1 << DatabaseType::MSSQL << "'abcdef'";

    // Characters no column can hold and the clients stop at: dropped, for every type.
    const QString nul(QChar(u'\0'));
    // Lone UTF-16 surrogate halves, used below on their own, reversed and as a valid pair.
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
    // A cut at 2 would end between the two halves of the pair, so the result keeps only "A" and
    // never a lone high half.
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

    // No thousands separator, whatever the locale.
    QTest::newRow("no grouping") << 1234567 << "1234567";
    QTest::newRow("negative") << -42 << "-42";
    QTest::newRow("zero") << 0 << "0";
    // The smallest `qint32` has no positive counterpart in `int`, yet it is still printed in full.
    QTest::newRow("smallest") << std::numeric_limits<qint32>::min() << "-2147483648";
}

void TestSqlLiterals::integerText()
{
    QFETCH(int, value);
    QFETCH(QString, expected);
    QCOMPARE(sqlIntegerText(value), expected);
}

// Generates a `main` without a GUI application. The `.moc` include is needed because the
// `Q_OBJECT` class is declared in this `.cpp`.
QTEST_GUILESS_MAIN(TestSqlLiterals)
#include "TestSqlLiterals.moc"

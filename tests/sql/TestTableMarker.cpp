/*
 * Data-driven Qt tests for `TableMarker`: the rewrite that puts the context's prefix and a
 * case-folded name in place of a "~" marker, the extraction of the name after a marker, the check
 * for a forbidden statement, and the check that DELETE and UPDATE carry a WHERE. A `SqlContext`
 * built from a database type and a prefix drives the rewrite. MySQL folds names to lower case and
 * every other type to upper case. One test goes through `SqlGateway` to show that a `SqlQuery`
 * kept as several lines is rewritten as one text and split back into the same lines.
 */
#include "platform/ScriptedDialogs.h"
#include "sql/SqlGateway.h"
#include "sql/TableMarker.h"

#include <QTest>

// Lets `DatabaseType` serve as a test-data column and be read back with `QFETCH`.
Q_DECLARE_METATYPE(DatabaseType)

class TestTableMarker : public QObject
{
    Q_OBJECT

private slots:
    void applyTablePrefix_data();
    void applyTablePrefix();
    void rewriteKeepsQueryLines();
    void tableNameAfterMarker_data();
    void tableNameAfterMarker();
    void containsForbiddenStatement_data();
    void containsForbiddenStatement();
    void checkWhereClause_data();
    void checkWhereClause();
};

void TestTableMarker::applyTablePrefix_data()
{
    QTest::addColumn<DatabaseType>("type");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<QString>("expected");

    const QString dbo = QStringLiteral("dbo.");
    const DatabaseType mssql = DatabaseType::MSSQL;

    // A marker is replaced only after a keyword such as FROM, JOIN, UPDATE or INTO switches table
    // context on. SET, WHERE, VALUES or BEGIN switch it off, so markers inside the values and
    // conditions that follow stay as written.
    QTest::newRow("delete") << mssql << dbo << "delete from ~spoolex where ID=7"
                            << "delete from dbo.SPOOLEX where ID=7";
    QTest::newRow("join keeps table context") << mssql << dbo
                                              << "select ... from ~MARTEINZ MARTEINZ left outer join ~MART "
                                                 "MART on MART.ARTNR = MARTEINZ.ARTNR where ..."
                                              << "select ... from dbo.MARTEINZ MARTEINZ left outer join "
                                                 "dbo.MART MART on MART.ARTNR = MARTEINZ.ARTNR where ...";
    QTest::newRow("tilde in a value after SET")
        << mssql << dbo << "update ~SPOOLEX set HINWEIS='a~b' where ID=3"
        << "update dbo.SPOOLEX set HINWEIS='a~b' where ID=3";
    QTest::newRow("tilde in a condition after WHERE")
        << mssql << dbo << "SELECT * FROM ~SPOOLEX WHERE HINWEIS='~x' and 0 = 1"
        << "SELECT * FROM dbo.SPOOLEX WHERE HINWEIS='~x' and 0 = 1";
    // With an empty prefix, only the marker is removed and the name is upper-cased.
    QTest::newRow("empty prefix, upper case") << mssql << QString() << "SELECT * FROM ~spoolex"
                                              << "SELECT * FROM SPOOLEX";
    QTest::newRow("empty prefix, MySQL lower case")
        << DatabaseType::MySQL << QString() << "SELECT * FROM ~SPOOLEX"
        << "SELECT * FROM spoolex";
    QTest::newRow("SQLite like every non-MySQL type")
        << DatabaseType::SQLite << QString() << "select * from ~tarparam where 1=1"
        << "select * from TARPARAM where 1=1";
    QTest::newRow("Oracle upper case")
        << DatabaseType::Oracle << QStringLiteral("OWNER.") << "select * from ~mart"
        << "select * from OWNER.MART";
    QTest::newRow("several tables after one FROM") << mssql << dbo << "SELECT * FROM ~A, ~B WHERE A.X = B.X"
                                                   << "SELECT * FROM dbo.A, dbo.B WHERE A.X = B.X";
    QTest::newRow("count with blanks")
        << mssql << dbo << "SELECT count( * ) as A FROM ~SPOOLEX WHERE PRINTSTATUS=2"
        << "SELECT count( * ) as A FROM dbo.SPOOLEX WHERE PRINTSTATUS=2";
    // A blank right after the marker yields no name, so only the prefix replaces the "~".
    QTest::newRow("marker followed by a blank gives the prefix alone") << mssql << dbo << "SELECT * FROM ~ X"
                                                                       << "SELECT * FROM dbo. X";
    // DELETE is not followed by FROM here, so no keyword has switched table context on and the
    // marker stays.
    QTest::newRow("marker before any keyword stays") << mssql << dbo << "delete ~SPOOLEX where ID=1"
                                                     << "delete ~SPOOLEX where ID=1";
    // The scan stops before the last character, so a "~" that ends the text is left alone. "~A"
    // shows that a marker in second-last place is still replaced.
    QTest::newRow("the last character is never examined") << mssql << dbo << "SELECT * FROM ~"
                                                          << "SELECT * FROM ~";
    QTest::newRow("second-last character is") << mssql << dbo << "SELECT * FROM ~A"
                                              << "SELECT * FROM dbo.A";
    QTest::newRow("insert, VALUES on its own line")
        << DatabaseType::MySQL << QString()
        << "INSERT INTO ~TARPARAM\r\n(PARAMNAME, PARAMVARIANTE)\r\nVALUES\r\n('a~b',\r\n'~c')"
        << "INSERT INTO tarparam\r\n(PARAMNAME, PARAMVARIANTE)\r\nVALUES\r\n('a~b',\r\n'~c')";
    QTest::newRow("keyword at line start and line break ends the name")
        << mssql << dbo << "SELECT *\r\nFROM ~SPOOLEX\r\nWHERE X='~'"
        << "SELECT *\r\nFROM dbo.SPOOLEX\r\nWHERE X='~'";
    QTest::newRow("table name on its own line")
        << mssql << dbo << "UPDATE\r\n~spoolex\r\nSET A='~'\r\nWHERE ID=1"
        << "UPDATE\r\ndbo.SPOOLEX\r\nSET A='~'\r\nWHERE ID=1";
    // Keywords are found as substrings, not whole words, so "XUPDATE" still switches table context
    // on.
    QTest::newRow("UPDATE matches inside a word") << mssql << dbo << "XUPDATE ~a"
                                                  << "XUPDATE dbo.A";
    // The FROM inside the sub-select turns context back on after SET. The WHERE that follows turns
    // it off again, so '~C' is kept.
    QTest::newRow("sub-select after SET switches on again")
        << mssql << dbo << "update ~A set X=(select Y from ~B) where Z='~C'"
        << "update dbo.A set X=(select Y from dbo.B) where Z='~C'";
    // The comma and the second marker are read as part of the first name. The scan then meets that
    // second marker again and gives it the prefix as well.
    QTest::newRow("punctuation belongs to the name, a marker in it is met again")
        << mssql << dbo << "select * from ~a,~b"
        << "select * from dbo.A,dbo.B";
    QTest::newRow("keywords in any case") << mssql << dbo << "sElEcT * fRoM ~x wHeRe y='~'"
                                          << "sElEcT * fRoM dbo.X wHeRe y='~'";
    // TRIGGER turns context on for "~t", and BEGIN turns it off before "~u".
    QTest::newRow("begin ends table context") << mssql << dbo << "x CREATE TRIGGER ~t begin ~u"
                                              << "x CREATE TRIGGER dbo.T begin ~u";
    QTest::newRow("umlauts are upper-cased") << mssql << QString() << "select * from ~prüfzettel"
                                             << "select * from PRÜFZETTEL";
    // ß has no single-character upper case; the expected text keeps it, so the name keeps its
    // length.
    QTest::newRow("a sharp s keeps its length") << mssql << QString() << "select * from ~straße"
                                                << "select * from STRAßE";
    QTest::newRow("no marker, nothing changes") << mssql << dbo << "SELECT 1"
                                                << "SELECT 1";
    QTest::newRow("empty statement") << mssql << dbo << ""
                                     << "";
}

void TestTableMarker::applyTablePrefix()
{
    QFETCH(DatabaseType, type);
    QFETCH(QString, prefix);
    QFETCH(QString, statement);
    QFETCH(QString, expected);

    // `SqlContext` is built in place from the row's type and prefix.
    QCOMPARE(TableMarker::applyTablePrefix(statement, SqlContext{type, prefix}), expected);
}

void TestTableMarker::rewriteKeepsQueryLines()
{
    // The query's statement is rewritten as one text and split into the same lines again.
    SqlQuery query(QStringLiteral("qry1"));
    // The empty third line checks that blank lines survive the join and split and do not shift the
    // lines after them.
    query.setLines({QStringLiteral("SELECT PARAMNAME FROM ~TARPARAM"), QStringLiteral("WHERE X = '~'"),
                    QString(), QStringLiteral("AND Y = 1")});
    ScriptedDialogs dialogs;
    SqlGateway gateway(SqlContext{DatabaseType::MSSQL, QStringLiteral("dbo.")}, dialogs,
                       QStringLiteral("none"));
    // Only the first line holds a marker in table context; the "~" after WHERE on the second line
    // stays.
    gateway.applyTablePrefix(query);
    QCOMPARE(query.lines(),
             QStringList({QStringLiteral("SELECT PARAMNAME FROM dbo.TARPARAM"),
                          QStringLiteral("WHERE X = '~'"), QString(), QStringLiteral("AND Y = 1")}));
}

void TestTableMarker::tableNameAfterMarker_data()
{
    QTest::addColumn<DatabaseType>("type");
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("found");
    QTest::addColumn<QString>("name");

    QTest::newRow("upper") << DatabaseType::MSSQL << "from ~spoolex where" << true << "SPOOLEX";
    QTest::newRow("lower for MySQL") << DatabaseType::MySQL << "from ~SpoolEx where" << true << "spoolex";
    QTest::newRow("up to the line break") << DatabaseType::MSSQL << "from ~ab\r\ncd" << true << "AB";
    QTest::newRow("to the end") << DatabaseType::SQLite << "from ~mart" << true << "MART";
    // A blank or a line break right after the marker means no name, whereas a tab is trimmed away
    // as in the last row.
    QTest::newRow("blank after marker") << DatabaseType::MSSQL << "from ~ x" << false << "";
    QTest::newRow("line break after marker") << DatabaseType::MSSQL << "from ~\r\nx" << false << "";
    QTest::newRow("marker at the end") << DatabaseType::MSSQL << "from ~" << false << "";
    QTest::newRow("control characters trimmed")
        << DatabaseType::MSSQL << "from ~\tmart\t where" << true << "MART";
}

void TestTableMarker::tableNameAfterMarker()
{
    QFETCH(DatabaseType, type);
    QFETCH(QString, statement);
    QFETCH(bool, found);
    QFETCH(QString, name);

    // `actual` starts as "unchanged" so the comparison below proves the name is written even when
    // the function returns false; in that case it is cleared to empty.
    QString actual = QStringLiteral("unchanged");
    // `indexOf` finds the first "~" in the statement, and that position is passed as where the
    // marker sits.
    QCOMPARE(TableMarker::tableNameAfterMarker(statement, statement.indexOf(u'~'), type, &actual), found);
    QCOMPARE(actual, name);
}

void TestTableMarker::containsForbiddenStatement_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("forbidden");

    // Matching is case-sensitive and ignores word boundaries and quotes: "DROP DATA" anywhere,
    // even inside a string value, is forbidden, while lower- or mixed-case text passes.
    QTest::newRow("drop database") << "DROP DATABASE KELVOR" << true;
    QTest::newRow("inside a text") << "select 'xDROP DATAy' from ~a" << true;
    QTest::newRow("lower case passes") << "drop database kelvor" << false;
    QTest::newRow("mixed case passes") << "Drop Database kelvor" << false;
    QTest::newRow("drop table passes") << "DROP TABLE X" << false;
}

void TestTableMarker::containsForbiddenStatement()
{
    QFETCH(QString, text);
    QFETCH(bool, forbidden);
    QCOMPARE(TableMarker::containsForbiddenStatement(text), forbidden);
}

void TestTableMarker::checkWhereClause_data()
{
    QTest::addColumn<QString>("statement");
    QTest::addColumn<bool>("mayRun");

    // A statement that starts with DELETE or UPDATE, after leading blanks, tabs or line breaks,
    // may run only if "where" appears in it in any case.
    QTest::newRow("delete after blanks, no where") << "   delete from ~SPOOLEX" << false;
    QTest::newRow("delete after line breaks and tabs") << "\r\n\tDELETE FROM ~SPOOLEX\r\n" << false;
    QTest::newRow("delete with where") << "delete from ~SPOOLEX where PRINTSTATUS=1" << true;
    QTest::newRow("update without where") << "update ~SPOOLEX set PRINTSTATUS=0" << false;
    QTest::newRow("update with where, mixed case") << "Update ~SPOOLEX set X=1 wHeRe ID=1" << true;
    // "where" is found anywhere in the text, so "nowhere" inside a value is enough to let the
    // UPDATE run.
    QTest::newRow("where only inside a value") << "update ~SPOOLEX set HINWEIS='nowhere'" << true;
    QTest::newRow("select") << "select * from ~SPOOLEX" << true;
    QTest::newRow("insert") << "insert into ~SPOOLEX (ID) values (1)" << true;
    // Empty or blank statements begin with no DELETE or UPDATE, so they may run.
    QTest::newRow("empty") << "" << true;
    QTest::newRow("blanks only") << "  \r\n " << true;
}

void TestTableMarker::checkWhereClause()
{
    QFETCH(QString, statement);
    QFETCH(bool, mayRun);
    QCOMPARE(TableMarker::checkWhereClause(statement), mayRun);
}

// The `.moc` include is required because `TestTableMarker` is a `Q_OBJECT` class declared in this
// `.cpp`.
QTEST_GUILESS_MAIN(TestTableMarker)
#include "TestTableMarker.moc"

/*
 * Exercises ParamTable, which reads, writes and deletes rows of ~TARPARAM keyed by a name and a
 * variant, once per backend row ("sqlite", "mariadb") from initTestCase_data. Each test row opens
 * the fixture in init and closes it in cleanup. Every ParamTable is built over the fixture's
 * gateway and the named query "qry1". writeParam, readParamColumn and deleteParam also take
 * "qrySklave" as their working query. Results are checked three ways: through the fixture's own
 * SQL (counts, stored columns), through the dialog messages the fixture records, and by whether
 * qry1 and qrySklave end up closed with no lines. Error cases either set the table prefix to
 * "nixda." so every statement fails, or close the connection.
 */
#include "DatabaseFixture.h"

#include "common/TestEnv.h"
#include "sql/ParamTable.h"
#include "sql/SilentAbort.h"

#include <QTest>

// TARPARAM access against the embedded SQLite file and the test MariaDB (whose CHAR columns
// come back padded to their full length).
class TestParamTable : public QObject
{
    Q_OBJECT

private slots:
    // Global data: every test function below runs once per row, and init fetches the row's backend
    // with QFETCH_GLOBAL.
    void initTestCase_data();
    void init();
    void cleanup();

    void writeMatchesKeyInAnyCase();
    void insertWithoutDescription();
    void paddingAndNull();
    void readParamTextMissingRow();
    void departmentExists();
    void deleteParam();
    void apostrophesAndBackslashes();
    void valuesCannotChangeStatements();
    void errorsWhileReading();
    void connectionDown();
    void boolTexts_data();
    void boolTexts();
    void keyComparison_data();
    void keyComparison();
    void keysOutsideAsciiLetters_data();
    void keysOutsideAsciiLetters();

private:
    // A new ParamTable per call, always tied to qry1. The tests expect qry1 to be closed and
    // without lines after readParamText and departmentExists.
    ParamTable params() { return ParamTable(m_db.gateway(), qry1()); }
    // Both helpers fetch a named query from the fixture's registry by name, so each test sees the
    // same object under that name for the whole test row.
    SqlQuery &qry1() { return m_db.queries().query(QStringLiteral("qry1")); }
    SqlQuery &qrySklave() { return m_db.queries().query(QStringLiteral("qrySklave")); }
    // Reads one column of a matching row through the fixture's own SQL, bypassing ParamTable.
    // MariaDB pads CHAR values to full length, so callers trim where the column is fixed-length.
    QString stored(const QString &column, const QString &condition)
    {
        return m_db.scalar(QStringLiteral("SELECT %1 FROM ~TARPARAM WHERE %2").arg(column, condition))
            .toString();
    }

    DatabaseFixture m_db;
};

void TestParamTable::initTestCase_data()
{
    QTest::addColumn<QString>("backend");
    QTest::newRow("sqlite") << QStringLiteral("sqlite");
    QTest::newRow("mariadb") << QStringLiteral("mariadb");
}

// A MariaDB row first passes SPOOLEX_NEED_MARIADB; a failed open then fails the test with the
// fixture's reason text.
void TestParamTable::init()
{
    QFETCH_GLOBAL(QString, backend);
    if (backend == QLatin1String("mariadb")) {
        SPOOLEX_NEED_MARIADB();
    }
    QString why;
    QVERIFY2(m_db.open(backend, &why), qPrintable(why));
}

// Pairs with the open in init, so each test row starts from its own open and nothing stays open
// into the next.
void TestParamTable::cleanup()
{
    m_db.close();
}

// Keys that differ only in case must land on the same row. Two writes leave one row, and a later
// read with a third casing finds it.
void TestParamTable::writeMatchesKeyInAnyCase()
{
    ParamTable table = params();
    // First write: no row yet, so this inserts with the lower-case name and variant exactly as
    // given.
    table.writeParam(qrySklave(), QStringLiteral("printprn"), QStringLiteral("1lager"),
                     QStringLiteral("LPT1"), QStringLiteral("Drucker"));
    // Same key in other case, with an empty description: this must update the existing row, not
    // insert, and leave BESCHREIBUNG alone.
    table.writeParam(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"),
                     QStringLiteral("LPT2"), QString());
    QVERIFY(m_db.dialogs().messages().isEmpty());
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 1);
    // the row keeps the key as first written; the empty description kept the stored one
    QCOMPARE(stored(QStringLiteral("PARAMNAME"), QStringLiteral("1=1")).trimmed(),
             QStringLiteral("printprn"));
    QCOMPARE(stored(QStringLiteral("PARAMVARIANTE"), QStringLiteral("1=1")).trimmed(),
             QStringLiteral("1lager"));
    // "PRINTPRN"/"1Lager" is a third spelling of the key and still reads the updated text LPT2.
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("PRINTPRN"), QStringLiteral("1Lager"),
                                   QStringLiteral("PARAMTEXT1")),
             QStringLiteral("LPT2"));
    QCOMPARE(stored(QStringLiteral("BESCHREIBUNG"), QStringLiteral("1=1")), QStringLiteral("Drucker"));

    // A non-empty description on the update path replaces the stored one.
    table.writeParam(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"),
                     QStringLiteral("LPT2"), QStringLiteral("Drucker für den Lieferschein."));
    QCOMPARE(stored(QStringLiteral("BESCHREIBUNG"), QStringLiteral("1=1")),
             QStringLiteral("Drucker für den Lieferschein."));
    // writeParam leaves its working query closed when it returns.
    QVERIFY(!qrySklave().isOpen());
}

// A new row written with an empty description stores NULL in BESCHREIBUNG, not an empty string:
// exactly one row matches IS NULL.
void TestParamTable::insertWithoutDescription()
{
    ParamTable table = params();
    table.writeParam(qrySklave(), QStringLiteral("PrintKop"), QStringLiteral("7"), QStringLiteral("2"),
                     QString());
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM WHERE BESCHREIBUNG IS NULL")), 1);
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("PrintKop"), QStringLiteral("7"),
                                   QStringLiteral("PARAMTEXT1")),
             QStringLiteral("2"));
}

void TestParamTable::paddingAndNull()
{
    // Rows are inserted directly with upper-case variants and then read with lower-case ones. The
    // first text carries trailing blanks of its own; the second is NULL.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                     "VALUES ('PrintPrn', '6LAGER', 'LPT1  ')")));
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                     "VALUES ('PrintFrm', '6LAGER', NULL)")));
    ParamTable table = params();

    // a fixed-length value comes back padded (to 60 on the test MariaDB); only readParamColumn trims
    const QString expectedText =
        m_db.isMariaDb() ? QStringLiteral("LPT1").leftJustified(60) : QStringLiteral("LPT1  ");
    // readParamText returns the value untrimmed. On SQLite that is 'LPT1  ' as stored; on MariaDB
    // it is LPT1 padded to 60. The default "x" is not used because the row exists.
    QCOMPARE(table.readParamText(QStringLiteral("PrintPrn"), QStringLiteral("6lager"), QStringLiteral("x")),
             expectedText);
    // readParamColumn trims, so both backends give plain "LPT1".
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("6lager"),
                                   QStringLiteral("PARAMTEXT1")),
             QStringLiteral("LPT1"));

    // null column: empty text from both (a row exists, so no default)
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("PrintFrm"), QStringLiteral("6LAGER"),
                                   QStringLiteral("PARAMTEXT1")),
             QString());
    // A NULL column with an existing row gives empty text, not the default "x".
    QCOMPARE(table.readParamText(QStringLiteral("PrintFrm"), QStringLiteral("6LAGER"), QStringLiteral("x")),
             QString());
    QVERIFY(m_db.dialogs().messages().isEmpty());
    // After reads and column reads, both queries are left closed and qry1 also has its lines
    // cleared.
    QVERIFY(!qry1().isOpen());
    QVERIFY(qry1().lines().isEmpty());
    QVERIFY(!qrySklave().isOpen());
}

// With no matching row, readParamText returns the default exactly, including leading and trailing
// blanks. readParamColumn has no default and returns empty text. A missing row is not an error, so
// no box appears.
void TestParamTable::readParamTextMissingRow()
{
    ParamTable table = params();
    QCOMPARE(table.readParamText(QStringLiteral("DOKUMENTE"), QStringLiteral("ORDNER_AUFTR"),
                                 QStringLiteral("  Auftrag ")),
             QStringLiteral("  Auftrag "));
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("DOKUMENTE"), QStringLiteral("ORDNER_AUFTR"),
                                   QStringLiteral("PARAMTEXT1")),
             QString());
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

void TestParamTable::departmentExists()
{
    // A PrintAbt row whose variant and text are both the department name; departmentExists looks
    // it up by that name.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                     "VALUES ('PrintAbt', 'LAGER', 'LAGER')")));
    ParamTable table = params();
    // The row is found by variant, then its text must equal the given name exactly. "LAGER"
    // matches; "lager" finds the row but fails the text comparison.
    QVERIFY(table.departmentExists(QStringLiteral("LAGER")));
    // the row is found without regard to case, but the names differ in case
    QVERIFY(!table.departmentExists(QStringLiteral("lager")));
    QVERIFY(!table.departmentExists(QStringLiteral("VERSAND")));
    // no department: nothing found gives empty text, which equals the empty name
    QVERIFY(table.departmentExists(QString()));
    QVERIFY(!qry1().isOpen());
    QVERIFY(qry1().lines().isEmpty());

    // an error passes to the caller and still leaves qry1 reset
    m_db.setTablePrefix(QStringLiteral("nixda."));
    ParamTable broken(m_db.gateway(), qry1());
    // The gateway shows its single box and the SilentAbort reaches the caller; departmentExists
    // adds no box of its own.
    QVERIFY_THROWS_EXCEPTION(SilentAbort, broken.departmentExists(QStringLiteral("LAGER")));
    QCOMPARE(m_db.dialogs().messages().size(), 1);
    QVERIFY(!qry1().isOpen());
    QVERIFY(qry1().lines().isEmpty());
}

// Two rows share the name and differ only in variant, so a delete can be checked to remove exactly
// one.
void TestParamTable::deleteParam()
{
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                     "VALUES ('PrintPrn', '1LAGER', 'LPT1')")));
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                     "VALUES ('PrintPrn', '2LAGER', 'LPT1')")));
    ParamTable table = params();

    // a blank name or variant sends nothing: not even a closed connection is noticed
    qrySklave().setLines({QStringLiteral("unchanged")});
    // With the connection closed, any statement sent would produce a connection box. No box
    // appears, which shows the blank checks run before anything else.
    m_db.database().close();
    // A variant of only blanks counts as blank, just like the empty name in the next call.
    table.deleteParam(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("  "));
    table.deleteParam(qrySklave(), QString(), QStringLiteral("1LAGER"));
    QVERIFY(m_db.dialogs().messages().isEmpty());
    QCOMPARE(qrySklave().lines(), QStringList{QStringLiteral("unchanged")});
    // Reopen before counting, since the fixture's count needs the connection.
    QVERIFY(m_db.database().open());
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 2);

    // Lower-case name and variant still match '1LAGER' case-insensitively; only that row goes and
    // '2LAGER' stays.
    table.deleteParam(qrySklave(), QStringLiteral("printprn"), QStringLiteral("1lager"));
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 1);
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM WHERE PARAMVARIANTE = '2LAGER'")), 1);
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

void TestParamTable::apostrophesAndBackslashes()
{
    // A department name written by another program, a value with an apostrophe and a folder.
    ParamTable table = params();
    // The apostrophe must be quoted in every statement that carries the name: as variant, as text
    // and inside the PrintFrm variant.
    const QString department = QStringLiteral("Lager's");
    table.writeParam(qrySklave(), QStringLiteral("PrintAbt"), department, department,
                     QStringLiteral("Abteilungsname"));
    // The text mixes an apostrophe with backslashes, which MySQL would read as escapes in a
    // literal; it must be stored exactly.
    table.writeParam(qrySklave(), QStringLiteral("PrintFrm"), QStringLiteral("6") + department,
                     QStringLiteral("O'Brien \\ C:\\Formulare\\"), QStringLiteral("Formular für's Lager"));
    QVERIFY2(m_db.dialogs().messages().isEmpty(), qPrintable(m_db.dialogs().messageTexts().join(u'|')));
    // A direct query with the apostrophe doubled by hand confirms the variant was stored as
    // written.
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM WHERE PARAMVARIANTE = 'Lager''s'")), 1);

    QVERIFY(table.departmentExists(department));
    // The variant is read back fully upper-cased, including the apostrophe part, and still finds
    // the row.
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("PrintFrm"), QStringLiteral("6LAGER'S"),
                                   QStringLiteral("PARAMTEXT1")),
             QStringLiteral("O'Brien \\ C:\\Formulare\\"));
    // An empty default and a trim, because MariaDB returns the CHAR text padded.
    QCOMPARE(table.readParamText(QStringLiteral("PrintAbt"), department, QString()).trimmed(), department);
    QCOMPARE(stored(QStringLiteral("BESCHREIBUNG"), QStringLiteral("PARAMNAME = 'PrintFrm'")),
             QStringLiteral("Formular für's Lager"));

    // the update path as well
    table.writeParam(qrySklave(), QStringLiteral("PrintFrm"), QStringLiteral("6") + department,
                     QStringLiteral("Kunde's.fr3"), QStringLiteral("it's"));
    // Still two rows: the second write to the PrintFrm key updated it instead of inserting.
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 2);
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("PrintFrm"), QStringLiteral("6") + department,
                                   QStringLiteral("PARAMTEXT1")),
             QStringLiteral("Kunde's.fr3"));

    // Deleting with the apostrophe variant removes only the PrintFrm row and leaves the PrintAbt
    // row.
    table.deleteParam(qrySklave(), QStringLiteral("PrintFrm"), QStringLiteral("6") + department);
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 1);
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

void TestParamTable::valuesCannotChangeStatements()
{
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                     "VALUES ('PrintPrn', '1LAGER', 'LPT1')")));
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) "
                                     "VALUES ('PrintAbt', 'LAGER', 'LAGER')")));
    ParamTable table = params();
    // If pasted unquoted into a WHERE clause, this variant would make the condition true for every
    // row.
    const QString sneaky = QStringLiteral("x' OR '1'='1");
    // Both rows remain after the delete, and departmentExists reports false: the text was compared
    // as a plain value.
    table.deleteParam(qrySklave(), QStringLiteral("PrintPrn"), sneaky);
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 2);
    QVERIFY(!table.departmentExists(sneaky));
    // a trailing backslash must not swallow the closing apostrophe (MySQL)
    table.writeParam(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"), QStringLiteral("\\"),
                     QString());
    // A lone backslash is written and read back unchanged, and the count stays at 2, so the write
    // updated the existing 1LAGER row.
    QCOMPARE(table.readParamColumn(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"),
                                   QStringLiteral("PARAMTEXT1")),
             QStringLiteral("\\"));
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 2);
    QVERIFY(m_db.dialogs().messages().isEmpty());
}

void TestParamTable::errorsWhileReading()
{
    m_db.setTablePrefix(QStringLiteral("nixda."));
    // Built after the prefix change, so every statement of this table fails in the database.
    ParamTable table(m_db.gateway(), qry1());

    // readParamText shows the gateway's box, then its own, and goes on with empty text
    QCOMPARE(
        table.readParamText(QStringLiteral("PrintPrn"), QStringLiteral("1Lager"), QStringLiteral("vorgabe")),
        QString());
    // Two boxes in order. First, the gateway's warning, naming the query ("Tabelle: qry1").
    // Second, readParamText's own information box, with a sound first, only an Ok button, and the
    // name and variant as the caller spelled them.
    const auto &messages = m_db.dialogs().messages();
    QCOMPARE(messages.size(), 2);
    QCOMPARE(messages.at(0).kind, MessageKind::Warning);
    QVERIFY(messages.at(0).text.contains(QStringLiteral("\n\nTabelle: qry1\n\n")));
    QCOMPARE(messages.at(1).kind, MessageKind::Information);
    QVERIFY(messages.at(1).soundBefore);
    QCOMPARE(messages.at(1).buttons, DialogButtons(DialogButton::Ok));
    QCOMPARE(messages.at(1).text,
             QStringLiteral("Beim Lesen des Text1-Parameters + \"PrintPrn/1Lager\" ist ein Fehler "
                            "aufgetreten!\r\nOperation abgebrochen"));
    // Even on failure, qry1 is closed and its lines are cleared.
    QVERIFY(!qry1().isOpen());
    QVERIFY(qry1().lines().isEmpty());

    // the others let the abort pass
    m_db.dialogs().clear();
    // readParamColumn, writeParam and deleteParam each rethrow SilentAbort instead of returning.
    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             table.readParamColumn(qrySklave(), QStringLiteral("PrintPrn"),
                                                   QStringLiteral("1LAGER"), QStringLiteral("PARAMTEXT1")));
    QVERIFY_THROWS_EXCEPTION(SilentAbort,
                             table.writeParam(qrySklave(), QStringLiteral("PrintPrn"),
                                              QStringLiteral("1LAGER"), QStringLiteral("x"), QString()));
    QVERIFY_THROWS_EXCEPTION(
        SilentAbort, table.deleteParam(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("1LAGER")));
    // Three calls, three boxes: only the gateway's box for each, with no second box from
    // ParamTable.
    QCOMPARE(m_db.dialogs().messages().size(), 3);
}

void TestParamTable::connectionDown()
{
    ParamTable table = params();
    // qrySklave still open from an earlier read
    QVERIFY(m_db.gateway().openQueryLines(qrySklave(), {QStringLiteral("select * from ~TARPARAM")}));
    m_db.database().close();

    // With the connection down, readParamText returns its default "vorgabe". A database error
    // returns empty text instead, as errorsWhileReading shows. The box text ("zur Server") is the
    // one openQuery shows without a connection.
    QCOMPARE(
        table.readParamText(QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"), QStringLiteral("vorgabe")),
        QStringLiteral("vorgabe"));
    QCOMPARE(m_db.dialogs().messageTexts(), QStringList{QStringLiteral("Keine Verbindung zur Server!")});

    m_db.dialogs().clear();
    // The write shows the "zum Server" box that openQueryLines gives for an open query without a
    // connection. It throws nothing and writes nothing: the count after reopening is 0.
    table.writeParam(qrySklave(), QStringLiteral("PrintPrn"), QStringLiteral("1LAGER"), QStringLiteral("x"),
                     QString());
    QCOMPARE(m_db.dialogs().messageTexts(), QStringList{QStringLiteral("Keine Verbindung zum Server!")});
    QVERIFY(m_db.database().open());
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 0);
}

// Only the exact text "True" reads as true. Other casings, "False" and a padded "True " all give
// false whatever the default is. The default is used only for empty text.
void TestParamTable::boolTexts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("defaultValue");
    QTest::addColumn<bool>("expected");

    QTest::newRow("True") << "True" << false << true;
    QTest::newRow("true") << "true" << true << false;
    QTest::newRow("TRUE") << "TRUE" << true << false;
    QTest::newRow("False") << "False" << true << false;
    QTest::newRow("padded True") << "True " << true << false;
    QTest::newRow("empty, default true") << "" << true << true;
    QTest::newRow("empty, default false") << "" << false << false;
}

void TestParamTable::boolTexts()
{
    QFETCH(QString, text);
    QFETCH(bool, defaultValue);
    QFETCH(bool, expected);
    QCOMPARE(ParamTable::paramTextToBool(text, defaultValue), expected);
    // Round trip: the text boolToParamText writes must read back as the same value even with the
    // opposite default, so it cannot be empty.
    QCOMPARE(ParamTable::paramTextToBool(ParamTable::boolToParamText(expected), !expected), expected);
}

// keyComparison returns the SQL comparison for an upper-cased key. If upper-casing only a-z gives
// the same text as full upper-casing, it is " = 'X'". Otherwise it is " IN ('a-z form','full
// form')". Example: "7Kühlung" gives '7KüHLUNG' and '7KÜHLUNG'. "2BÜRO" and "3Maße" (ß kept as is)
// need only one form.
void TestParamTable::keyComparison_data()
{
    QTest::addColumn<QString>("key");
    QTest::addColumn<int>("type");
    QTest::addColumn<QString>("expected");

    // The database type is stored as int in the data table and cast back to DatabaseType in
    // keyComparison.
    const int mssql = int(DatabaseType::MSSQL);
    const int mysql = int(DatabaseType::MySQL);
    QTest::newRow("a-z only: one form") << "1Lager" << mssql << " = '1LAGER'";
    QTest::newRow("umlaut: both forms") << "7Kühlung" << mssql << " IN ('7KüHLUNG','7KÜHLUNG')";
    QTest::newRow("upper-case umlaut") << "2BÜRO" << mssql << " = '2BÜRO'";
    QTest::newRow("sharp s has no one-letter upper case") << "3Maße" << mssql << " = '3MAßE'";
    QTest::newRow("apostrophe doubled in both") << "1Kö'ln" << mssql << " IN ('1Kö''LN','1KÖ''LN')";
    // In C++ source, "1a\\ä" is 1a\ä; for MySQL the backslash is doubled in both forms, giving
    // '1A\\ä' and '1A\\Ä'.
    QTest::newRow("MySQL backslash") << "1a\\ä" << mysql << " IN ('1A\\\\ä','1A\\\\Ä')";
}

void TestParamTable::keyComparison()
{
    QFETCH(QString, key);
    QFETCH(int, type);
    QFETCH(QString, expected);
    // The comparison text must match exactly, including its leading blank.
    QCOMPARE(ParamTable::keyComparison(key, DatabaseType(type)), expected);
}

// Each name runs twice: once under the table's default collation and once after switching
// PARAMVARIANTE to a binary one.
void TestParamTable::keysOutsideAsciiLetters_data()
{
    QTest::addColumn<QString>("department");
    QTest::addColumn<bool>("binaryCollation");

    // Every name has a letter outside a-z. The literals are UTF-8 bytes, hence QString::fromUtf8.
    for (const char *name : {"Kühlung", "Büro", "Maße"}) {
        QTest::newRow(name) << QString::fromUtf8(name) << false;
        QTest::newRow(QByteArray(name) + " (case-sensitive collation)") << QString::fromUtf8(name) << true;
    }
}

// Department names with letters outside a-z: the server's UPPER() and collation decide how the
// key compares. Every routine must find what any routine wrote, and rows another program of the
// family wrote with only a-z upper-cased.
void TestParamTable::keysOutsideAsciiLetters()
{
    QFETCH_GLOBAL(QString, backend);
    QFETCH(QString, department);
    QFETCH(bool, binaryCollation);
    // The binary-collation rows apply only to MariaDB.
    if (binaryCollation && !m_db.isMariaDb())
        QSKIP("SQLite compares texts exactly in any case");
    // The destructor runs on every exit from this function, including the early return of a failed
    // QVERIFY or QCOMPARE. It switches the column back to the case-insensitive collation so later
    // rows start from it. It is active only when the column was changed.
    struct Restore
    {
        DatabaseFixture &db;
        bool active;
        ~Restore()
        {
            if (active)
                db.exec(QStringLiteral("ALTER TABLE ~TARPARAM MODIFY PARAMVARIANTE CHAR(15) CHARACTER SET "
                                       "utf8mb4 COLLATE utf8mb4_unicode_ci NOT NULL"));
        }
    } restore{m_db, binaryCollation};
    if (binaryCollation) {
        // As a site whose server compares case-sensitively (SQL Server with a _CS collation, MySQL
        // with a binary one).
        QVERIFY(m_db.exec(QStringLiteral("ALTER TABLE ~TARPARAM MODIFY PARAMVARIANTE CHAR(15) CHARACTER SET "
                                         "utf8mb4 COLLATE utf8mb4_bin NOT NULL")));
    }

    ParamTable table = params();
    // The variant is the department prefixed with a digit, e.g. "7Kühlung".
    const QString variant = QStringLiteral("7") + department;
    table.writeParam(qrySklave(), QStringLiteral("PrintPrn"), variant, QStringLiteral("Etiketten"),
                     QStringLiteral("Drucker"));
    // The second write must find the row written by the first, under either collation: the count
    // stays 1 and the text becomes Zebra.
    table.writeParam(qrySklave(), QStringLiteral("PrintPrn"), variant, QStringLiteral("Zebra"), QString());
    QCOMPARE(m_db.dialogs().messageTexts(), QStringList());
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 1);
    QCOMPARE(
        table.readParamColumn(qrySklave(), QStringLiteral("PrintPrn"), variant, QStringLiteral("PARAMTEXT1")),
        QStringLiteral("Zebra"));
    // readParamText is trimmed here because MariaDB pads the CHAR column.
    QCOMPARE(table.readParamText(QStringLiteral("PrintPrn"), variant, QStringLiteral("-")).trimmed(),
             QStringLiteral("Zebra"));
    // Writing the department row and checking it exercises the comparison with the bare name under
    // the same collation.
    table.writeParam(qrySklave(), QStringLiteral("PrintAbt"), department, department,
                     QStringLiteral("Abteilungsname"));
    QVERIFY(table.departmentExists(department));
    // This row is removed so the later count of 2 covers only the PrintPrn row and the PRINTFRM
    // row.
    table.deleteParam(qrySklave(), QStringLiteral("PrintAbt"), department);

    // Written by another program with a-z upper-cased only: found and updated, not doubled.
    QString asciiUpper = QStringLiteral("1") + department;
    // Builds the form another program writes: only a-z upper-cased. "1Kühlung" becomes "1KüHLUNG",
    // and "1Maße" becomes "1MAßE".
    for (QChar &c : asciiUpper) {
        if (c >= u'a' && c <= u'z')
            c = c.toUpper();
    }
    // The name is stored fully upper-case, and the variant in the a-z-only form. The values are
    // pasted with arg, which the fixed department names allow since none contains an apostrophe.
    QVERIFY(m_db.exec(QStringLiteral("INSERT INTO ~TARPARAM (PARAMNAME, PARAMVARIANTE, PARAMTEXT1) VALUES "
                                     "('PRINTFRM', '%1', 'Alt.fr3')")
                          .arg(asciiUpper)));
    const QString kind1 = QStringLiteral("1") + department;
    QCOMPARE(
        table.readParamColumn(qrySklave(), QStringLiteral("PrintFrm"), kind1, QStringLiteral("PARAMTEXT1")),
        QStringLiteral("Alt.fr3"));
    QCOMPARE(table.readParamText(QStringLiteral("PrintFrm"), kind1, QStringLiteral("-")).trimmed(),
             QStringLiteral("Alt.fr3"));
    // The write must update the foreign row, not add a third one, so the count stays 2 and the
    // stored text becomes Neu.fr3.
    table.writeParam(qrySklave(), QStringLiteral("PrintFrm"), kind1, QStringLiteral("Neu.fr3"), QString());
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 2);
    QCOMPARE(stored(QStringLiteral("PARAMTEXT1"), QStringLiteral("PARAMNAME='PRINTFRM'")).trimmed(),
             QStringLiteral("Neu.fr3"));

    // Both deletes must match their rows, leaving the table empty with no boxes.
    table.deleteParam(qrySklave(), QStringLiteral("PrintFrm"), kind1);
    table.deleteParam(qrySklave(), QStringLiteral("PrintPrn"), variant);
    QCOMPARE(m_db.count(QStringLiteral("~TARPARAM")), 0);
    QCOMPARE(m_db.dialogs().messageTexts(), QStringList());
}

// A QCoreApplication main with no GUI. The moc include is needed because the Q_OBJECT class is
// declared in this .cpp.
QTEST_GUILESS_MAIN(TestParamTable)
#include "TestParamTable.moc"

/*
 * Fills and empties the small product data set used by the report-job tests. The inserts mark each
 * table name with "~"; load runs them through the database fixture after emptying the tables on
 * MariaDB, and loadSqlite strips the marker and runs them on a bare connection. clear empties the
 * same tables again on MariaDB only.
 */
#include "ArticleData.h"

#include "common/TestEnv.h"

#include <QSqlError>
#include <QSqlQuery>

namespace ArticleData {

QStringList tables()
{
    // Besides the tables filled below, tarparam and spoolex have no insert here but are emptied as
    // well.
    return {QStringLiteral("mart"),        QStringLiteral("marteinz"),      QStringLiteral("martbild"),
            QStringLiteral("pruefzettel"), QStringLiteral("setpos"),        QStringLiteral("setkopf"),
            QStringLiteral("maufko"),      QStringLiteral("ladefahrzeuge"), QStringLiteral("packstueck_kopf"),
            QStringLiteral("tarparam"),    QStringLiteral("spoolex")};
}

namespace {

QStringList statements()
{
    // The second single article's 'O''Brien' tests quote escaping, and slip 8 has a NULL LFDNR, so
    // it belongs to no single article.
    return {
        "INSERT INTO ~MART (ArtNr, Typ, Bezeichnung, HERSTELLER, OBERGRUPPE, BEREICH, GRUPPE, UNTGRUPPE, "
        "Einheit, "
        "KENNZ1, NETTOGEWICHT, Artikelart, Einzelartikel, KUNDARTNR, URSPRLAND, LAGERORT) VALUES "
        "('A-100', 'PAR 64', 'Scheinwerfer Größe M', 'Lichtwerk', 'Licht', 'Bühne', 'Scheinwerfer', 'PAR', "
        "'Stk', "
        "'K1', 2.5, 1, 1, 'KA-1', 'DE', 'R1')",
        "INSERT INTO ~MARTEINZ (ARTNR, LFDNR, INVENTARNR, IDENTNR, ALTEINVNR, HERSTELLER, LAGERORT) VALUES "
        "('A-100', 1, 'INV 4711.2', 'SN-1', 'ALT-1', 'Lichtwerk', 'L1')",
        "INSERT INTO ~MARTEINZ (ARTNR, LFDNR, INVENTARNR, IDENTNR, LAGERORT) VALUES "
        "('A-100', 2, 'O''Brien', 'SN-2', 'L2')",
        "INSERT INTO ~SETKOPF (NR, BEZEICHNUNG) VALUES (10, 'Bühnenset klein')",
        "INSERT INTO ~SETPOS (NR, ARTNR, LFDNR) VALUES (10, 'A-100', 1)",
        "INSERT INTO ~PRUEFZETTEL (ID, ID_STRING, ARTNR, LFDNR, INVENTARNR, FILIALE, CHECK01_TEXT, "
        "CHECK01_AUSWAHL, "
        "ERFUSER) VALUES (7, 'PZ-7', 'A-100', 1, 'INV 4711.2', 'A1', 'Kabel geprüft', 'in Ordnung', 'MEIER')",
        "INSERT INTO ~PRUEFZETTEL (ID, ID_STRING, ARTNR, LFDNR, INVENTARNR) VALUES (8, 'PZ-8', 'A-100', "
        "NULL, 'X1')",
        "INSERT INTO ~MAUFKO (AUFTRNR, ADRNR, ADRKURZNAME, ANSPRPARTNER, VERANSTNAME, VERANSTORT, "
        "STATUSTEXT, "
        "FILIALE) VALUES (5001, 77, 'Müller GmbH', 'Frau Müller', 'Sommerfest', 'Halle 3', 'Bestätigt', "
        "'A1')",
        "INSERT INTO ~LADEFAHRZEUGE (ID, LADEFAHRZEUG_AUFTRNR) VALUES (31, 5001)",
        "INSERT INTO ~PACKSTUECK_KOPF (ID, AUFTRNR) VALUES (41, 5001)",
    };
}

} // namespace

bool load(DatabaseFixture &db)
{
    // Only MariaDB needs emptying; if that fails, no row is inserted.
    if (db.isMariaDb() && !TestEnv::clearTables(db.database(), tables()))
        return false;
    for (const QString &statement : statements()) {
        // Stops at the first failing statement; rows inserted before it stay.
        if (!db.exec(statement))
            return false;
    }
    return true;
}

void clear(DatabaseFixture &db)
{
    // Skipped on a closed connection, for example after a failed open.
    if (db.isMariaDb() && db.database().isOpen())
        TestEnv::clearTables(db.database(), tables());
}

bool loadSqlite(QSqlDatabase db)
{
    // Taken by value because remove() below changes the string.
    for (QString statement : statements()) {
        QSqlQuery query(db);
        // Removes every "~", so SQLite sees plain table names.
        if (!query.exec(statement.remove(u'~'))) {
            // The caller only gets false, so the statement and the driver's error go to the log.
            qWarning("%s: %s", qPrintable(statement), qPrintable(query.lastError().text()));
            return false;
        }
    }
    return true;
}

} // namespace ArticleData

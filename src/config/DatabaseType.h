#pragma once

#include <QString>

class Dialogs;

// The kind of database server behind the one connection. It decides the connection string,
// the case of table names in rewritten statements and the shape of SQL literals.
// The codes are those the product family uses; SQLite is this service's embedded default.
enum class DatabaseType
{
    None = 0,
    Interbase = 1,
    MSSQL = 2,
    MySQL = 3,
    Oracle = 4,
    SQLite = 5
};

// The configured type word ("MSSQL", "MYSQL", ...) for a type; empty for None.
QString databaseTypeWord(DatabaseType type);

// The type a configured word names: blanks and control characters around it are ignored, letters
// a-z count as A-Z. None when the word names no type.
DatabaseType databaseTypeForWord(const QString &word);

// The start-up's reading of the configured driver name: the type it names; when it names none,
// the operator is told in a plain box that the INI file must be changed, and *endRequested is set
// (the program ends once the start-up sequence is over).
DatabaseType databaseTypeFromName(const QString &name, Dialogs &dialogs, bool *endRequested);

#pragma once

#include <QString>

// The kind of database server behind the one connection. It decides the connection string,
// the case of table names in rewritten statements and the shape of SQL literals.
// The codes are those the product family uses; SQLite is this service's embedded default.
enum class DatabaseType { None = 0, Interbase = 1, MSSQL = 2, MySQL = 3, Oracle = 4, SQLite = 5 };

// The configured type word ("MSSQL", "MYSQL", ...) for a type; empty for None.
QString databaseTypeWord(DatabaseType type);

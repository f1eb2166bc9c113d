#pragma once

#include "db/ConnectionSettings.h"

#include <QString>
#include <QStringList>

// MySQL is reached through a data source name first; when that fails, through the driver.
enum class MySqlVariant
{
    DataSource = 0,
    Driver = 1
};

// The connection string in the product family's own notation (OLE DB providers SQLOLEDB and
// MSDASQL). It is what sites know from their other programs and what the operator is shown;
// values are inserted as they are. With `maskPassword` the password value reads "***".
// SQL Server and MySQL only (MySQL in the given variant); for SQLite "Data Source=<file>;";
// empty for the other types.
QString productConnectionString(const ConnectionSettings &settings, MySqlVariant variant,
                                bool maskPassword = false);

// The same connection as an ODBC connection string, the form the ODBC driver manager takes.
// Values that would break the string (";", braces, blanks at the ends) are put in braces.
// A server name that carries further pieces as the product's string allows ("host;PORT=3307",
// any "KEY=VALUE" after the host) gives SERVER=host followed by those pieces, in both types; a
// MySQL server name "host:port" or "host,port" gives SERVER and PORT. No trailing ";".
// Empty for types not reached through ODBC.
QString odbcConnectionString(const ConnectionSettings &settings, MySqlVariant variant);

// The text to hand Qt's ODBC driver as database name for a full ODBC connection string: Qt puts
// "DSN=" in front of any text without "DRIVER=" or "SERVER=", so such a string loses its own
// leading "DSN=".
QString qtOdbcDatabaseName(const QString &odbcConnectionString);

// An ODBC value, in braces when needed ("}" doubled inside).
QString odbcValue(const QString &value);

// The warnings the SQL Server string needs (missing catalog, then missing server), in order.
QStringList missingNameWarnings(const ConnectionSettings &settings);

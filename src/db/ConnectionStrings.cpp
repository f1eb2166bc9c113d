/*
 * Builds two kinds of connection string from ConnectionSettings. The product's own provider-style
 * strings insert values as they are and can mask the password. The ODBC strings escape each value
 * through odbcValue and piece, and split server names that carry a port or extra key pieces.
 * qtOdbcDatabaseName reduces a plain DSN string to the bare data source name and keeps any other
 * string whole. missingNameWarnings lists the SQL Server names the settings lack.
 */
#include "db/ConnectionStrings.h"

#include <QRegularExpression>

namespace {

// Replaces only the password text, and only when maskPassword is set.
const QString kMask = QStringLiteral("***");
const QString kMySqlDriver = QStringLiteral("MySQL ODBC 3.51 Driver");

QString msSqlString(const ConnectionSettings &s, bool mask)
{
    QString text = QStringLiteral("Provider=SQLOLEDB.1;Persist Security Info=True;Current Language=German;");
    // Without the SQL user, integrated security is requested with an empty User ID.
    if (!s.useSqlUser)
        text += QStringLiteral("Integrated Security=SSPI;User ID=\"\";");
    // Both conditions are needed: a user name without UseSQLUser adds no credentials.
    if (!s.user.isEmpty() && s.useSqlUser)
        text += QStringLiteral("User ID=") + s.user + QStringLiteral(";Password=") +
                (mask ? kMask : s.password) + QStringLiteral(";");
    if (!s.databaseName.isEmpty())
        text += QStringLiteral("database=") + s.databaseName + QStringLiteral(";");
    if (!s.serverName.isEmpty())
        text += QStringLiteral("Server=") + s.serverName + QStringLiteral(";");
    return text;
}

QString mySqlDataSourceString(const ConnectionSettings &s, bool mask)
{
    QString text = QStringLiteral("Provider=MSDASQL;");
    if (!s.displayName.isEmpty())
        text += QStringLiteral("DSN=") + s.displayName + QStringLiteral(";");
    if (!s.user.isEmpty() && s.useSqlUser)
        text += QStringLiteral("User=") + s.user + QStringLiteral(";Password=") +
                (mask ? kMask : s.password) + QStringLiteral(";");
    return text;
}

QString mySqlDriverString(const ConnectionSettings &s, bool mask)
{
    QString text = QStringLiteral("DRIVER={") + kMySqlDriver + QStringLiteral("};");
    if (!s.serverName.isEmpty())
        text += QStringLiteral("SERVER=") + s.serverName + QStringLiteral(";");
    if (!s.databaseName.isEmpty())
        text += QStringLiteral("DATABASE=") + s.databaseName + QStringLiteral(";");
    // In this variant the user is given whatever UseSQLUser says.
    if (!s.user.isEmpty())
        text += QStringLiteral("USER=") + s.user + QStringLiteral(";PASSWORD=") +
                (mask ? kMask : s.password) + QStringLiteral(";");
    // Every driver-variant string ends in OPTION=3, with or without the other pieces.
    return text + QStringLiteral("OPTION=3;");
}

QString piece(const QString &key, const QString &value)
{
    // For example, piece("PWD", "a;b") gives PWD={a;b}.
    return key + u'=' + odbcValue(value);
}

// "host:port" or "host,port" (a host without ':' of its own, so IPv6 addresses stay whole).
bool splitPort(const QString &server, QString *host, QString *port)
{
    // For example, "db01:3307" and "db01,3307" give host db01 and port 3307. "db01" and "fe80::1"
    // do not match and stay whole.
    static const QRegularExpression pattern(QStringLiteral("^([^:,]+)[:,]([0-9]{1,5})$"));
    const QRegularExpressionMatch match = pattern.match(server.trimmed());
    if (!match.hasMatch())
        return false;
    *host = match.captured(1);
    *port = match.captured(2);
    return true;
}

// A server name that carries further connection pieces the way the product's own connection
// string lets it: "host;PORT=3307" gives SERVER=host and PORT=3307 there, because the value is
// inserted as it is. Splits such a name into the host and its "KEY=VALUE" pieces. False (and
// nothing split) unless every piece after the host has that form with a plain key; a name with
// a ";" that is no such list stays one value.
bool splitServerPieces(const QString &server, QString *host, QStringList *pieces)
{
    if (!server.contains(u';'))
        return false;
    // The key is a letter followed by letters, digits, underscores or blanks, matched lazily so
    // that blanks before "=" are dropped.
    static const QRegularExpression keyValue(QStringLiteral("^\\s*([A-Za-z][A-Za-z0-9_ ]*?)\\s*=(.*)$"));
    const QStringList parts = server.split(u';');
    QStringList result;
    // parts[0] is the host; every later part must be a key piece or blank.
    for (qsizetype i = 1; i < parts.size(); ++i) {
        if (parts.at(i).trimmed().isEmpty())
            continue; // "host;PORT=3307;" ends in a separator
        const QRegularExpressionMatch match = keyValue.match(parts.at(i));
        if (!match.hasMatch())
            return false;
        // For example, "srv; PORT = 3307" gives host "srv" and the piece "PORT=3307".
        result << match.captured(1) + u'=' + odbcValue(match.captured(2).trimmed());
    }
    // ";PORT=1" (no host) and "srv;" (no pieces) are not split.
    if (parts.first().trimmed().isEmpty() || result.isEmpty())
        return false;
    *host = parts.first().trimmed();
    *pieces = result;
    return true;
}

} // namespace

QString odbcValue(const QString &value)
{
    // Braces are added for ";", "{", "}" or a leading or trailing blank. For example, " pw" gives
    // "{ pw}" and "a}b" gives "{a}}b}"; only "}" is doubled.
    const bool needsBraces = value.contains(u';') || value.contains(u'{') || value.contains(u'}') ||
                             (!value.isEmpty() && (value.front().isSpace() || value.back().isSpace()));
    if (!needsBraces)
        return value;
    QString escaped = value;
    escaped.replace(QStringLiteral("}"), QStringLiteral("}}"));
    return u'{' + escaped + u'}';
}

QString productConnectionString(const ConnectionSettings &settings, MySqlVariant variant, bool maskPassword)
{
    // Interbase, Oracle and None build no string here and give an empty result.
    switch (settings.type) {
    case DatabaseType::MSSQL:
        return msSqlString(settings, maskPassword);
    case DatabaseType::MySQL:
        return variant == MySqlVariant::DataSource ? mySqlDataSourceString(settings, maskPassword)
                                                   : mySqlDriverString(settings, maskPassword);
    case DatabaseType::SQLite:
        return QStringLiteral("Data Source=") + settings.databaseName + QStringLiteral(";");
    case DatabaseType::None:
    case DatabaseType::Interbase:
    case DatabaseType::Oracle:
        break;
    }
    return {};
}

QString odbcConnectionString(const ConnectionSettings &s, MySqlVariant variant)
{
    QStringList pieces;
    if (s.type == DatabaseType::MSSQL) {
        // The driver name is always braced, with any "}" doubled, whatever characters it has.
        pieces << QStringLiteral("DRIVER={") +
                      QString(s.odbcDriver).replace(QStringLiteral("}"), QStringLiteral("}}")) +
                      QStringLiteral("}");
        pieces << QStringLiteral("Language=German");
        if (!s.useSqlUser)
            pieces << QStringLiteral("Trusted_Connection=yes");
        if (!s.user.isEmpty() && s.useSqlUser)
            pieces << piece(QStringLiteral("UID"), s.user) << piece(QStringLiteral("PWD"), s.password);
        if (!s.databaseName.isEmpty())
            pieces << piece(QStringLiteral("DATABASE"), s.databaseName);
        if (!s.serverName.isEmpty()) {
            QString host;
            QStringList serverPieces;
            // When the name has no key pieces, the whole name becomes one escaped SERVER value.
            if (splitServerPieces(s.serverName, &host, &serverPieces))
                pieces << piece(QStringLiteral("SERVER"), host) << serverPieces;
            else
                pieces << piece(QStringLiteral("SERVER"), s.serverName);
        }
        return pieces.join(u';');
    }
    if (s.type != DatabaseType::MySQL)
        return {};
    if (variant == MySqlVariant::DataSource) {
        // A data source name cannot hold ";" or braces, so it goes in as it is.
        pieces << QStringLiteral("DSN=") + s.displayName;
        if (!s.user.isEmpty() && s.useSqlUser)
            pieces << piece(QStringLiteral("UID"), s.user) << piece(QStringLiteral("PWD"), s.password);
        return pieces.join(u';');
    }
    pieces << QStringLiteral("DRIVER={") + kMySqlDriver + QStringLiteral("}");
    if (!s.serverName.isEmpty()) {
        QString host;
        QString port;
        QStringList serverPieces;
        // Key pieces are checked first, so with "host:1433;X=1" the host keeps "host:1433".
        if (splitServerPieces(s.serverName, &host, &serverPieces)) {
            // "host:port;KEY=VALUE" is not split twice: the host part goes in as written.
            pieces << piece(QStringLiteral("SERVER"), host) << serverPieces;
        } else if (splitPort(s.serverName, &host, &port)) {
            pieces << piece(QStringLiteral("SERVER"), host) << piece(QStringLiteral("PORT"), port);
        } else {
            pieces << piece(QStringLiteral("SERVER"), s.serverName);
        }
    }
    if (!s.databaseName.isEmpty())
        pieces << piece(QStringLiteral("DATABASE"), s.databaseName);
    // As in the product's driver string, credentials are added regardless of useSqlUser.
    if (!s.user.isEmpty())
        pieces << piece(QStringLiteral("USER"), s.user) << piece(QStringLiteral("PASSWORD"), s.password);
    pieces << QStringLiteral("OPTION=3");
    return pieces.join(u';');
}

QString qtOdbcDatabaseName(const QString &odbcConnectionString)
{
    // Searched anywhere and without regard to case. For example, "DSN=Lager" gives "Lager", and
    // "DSN=Lager;UID=u" gives "Lager;UID=u".
    const bool keptAsIs = odbcConnectionString.contains(QLatin1String("DRIVER="), Qt::CaseInsensitive) ||
                          odbcConnectionString.contains(QLatin1String("SERVER="), Qt::CaseInsensitive);
    if (!keptAsIs && odbcConnectionString.startsWith(QLatin1String("DSN="), Qt::CaseInsensitive))
        return odbcConnectionString.mid(4);
    return odbcConnectionString;
}

QStringList missingNameWarnings(const ConnectionSettings &settings)
{
    QStringList warnings;
    // Only SQL Server is checked; other types get an empty list.
    if (settings.type != DatabaseType::MSSQL)
        return warnings;
    if (settings.databaseName.isEmpty())
        warnings << QStringLiteral("Der Datenbank-Name fehlt in der Datenbank-Konfiguration!");
    if (settings.serverName.isEmpty())
        warnings << QStringLiteral("Der Server-Name fehlt in der Datenbank-Konfiguration!");
    return warnings;
}

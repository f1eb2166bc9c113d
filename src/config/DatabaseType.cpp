/*
 * Maps each database type to its configured word and back, and turns the configured driver name
 * into a type at start-up. databaseTypeForWord cleans the input with the shared text rules and
 * compares it with databaseTypeWord of each real type, so the two directions cannot drift apart.
 * databaseTypeFromName adds the operator notice when no type matches.
 */
#include "config/DatabaseType.h"

#include "platform/Dialogs.h"
#include "platform/TextCase.h"

QString databaseTypeWord(DatabaseType type)
{
    switch (type) {
    case DatabaseType::Interbase:
        return QStringLiteral("INTERBASE");
    case DatabaseType::MSSQL:
        return QStringLiteral("MSSQL");
    case DatabaseType::MySQL:
        return QStringLiteral("MYSQL");
    case DatabaseType::Oracle:
        return QStringLiteral("ORACLE");
    case DatabaseType::SQLite:
        return QStringLiteral("SQLITE");
    case DatabaseType::None:
        break;
    }
    return {};
}

DatabaseType databaseTypeForWord(const QString &word)
{
    // For example, " mysql\t" trims to "mysql", upper-cases to "MYSQL" and matches MySQL.
    const QString wanted = TextCase::toUpperAscii(TextCase::trimControls(word));
    // None is not in the list, so an empty or blank word finds no match and falls through to the
    // None return.
    for (DatabaseType type : {DatabaseType::Interbase, DatabaseType::MSSQL, DatabaseType::MySQL,
                              DatabaseType::Oracle, DatabaseType::SQLite}) {
        if (wanted == databaseTypeWord(type))
            return type;
    }
    return DatabaseType::None;
}

DatabaseType databaseTypeFromName(const QString &name, Dialogs &dialogs, bool *endRequested)
{
    const DatabaseType type = databaseTypeForWord(name);
    if (type == DatabaseType::None) {
        dialogs.notice(
            MessageKind::Plain,
            QStringLiteral("Fehler bei der Initialisierung des Datenbanktyps. Der Datenbanktyp \"%1\" "
                           "ist unzulässig. Bitte INI-Datei ändern .")
                .arg(TextCase::toUpperAscii(name)));
        // endRequested may be null; the notice is then the only effect.
        if (endRequested)
            *endRequested = true;
    }
    return type;
}

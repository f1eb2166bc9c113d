/*
 * Opens the program's single named Qt SQL connection according to the database type, and keeps
 * enough state to open it again. open() hands off to a routine for each type. The ODBC types build
 * a string with the ConnectionStrings functions and pass it to openOdbc(), which stores it in
 * m_odbcString before openCurrent() does the driver work; SQLite goes straight to openCurrent().
 * openCurrent() reads the settings, m_odbcString and m_loginTimeoutSeconds, and writes
 * m_lastError, which the dialog-facing routines show. reopen() reuses the stored string and then
 * runSessionSetup(), so the date format only survives a reopen after applyDateFormat() has set
 * m_dateFormatDmy.
 */
#include "db/DatabaseConnection.h"

#include "platform/Dialogs.h"
#include "platform/IniFile.h"

#include <QFileInfo>
#include <QSqlError>
#include <QSqlQuery>

namespace {

const QString kOdbcDriver = QStringLiteral("QODBC");
const QString kSqliteDriver = QStringLiteral("QSQLITE");
// Sent by runSessionSetup(). SET DATEFORMAT holds for one server session only, so every reopen()
// has to send it again.
const QString kDateFormatStatement = QStringLiteral("SET DATEFORMAT dmy");

// Boxes nobody sees: a repeated attempt to connect reports through its result only.
class SilentDialogs : public Dialogs
{
public:
    DialogButton showMessage(MessageKind, const QString &, DialogButtons buttons,
                             DialogButton safeAnswer) override
    {
        // A box with only an Ok button answers Ok; any other button set gets the caller's safe
        // answer. For example, openMsSql()'s Yes/No box returns No.
        return buttons == DialogButtons(DialogButton::Ok) ? DialogButton::Ok : safeAnswer;
    }
    // Reports the input as cancelled, so no text is taken.
    bool inputText(const QString &, const QString &, QString &) override { return false; }
    void questionSound() override {}
    void setBusy(bool) override {}
};

QString errorText(const QSqlError &error)
{
    // When the driver gives only blanks, a fixed message is used instead, so a failure recorded
    // through this function never has an empty reason.
    const QString text = error.text().trimmed();
    return text.isEmpty() ? QStringLiteral("Unbekannter Fehler des Datenbanktreibers.") : text;
}

} // namespace

DatabaseConnection::DatabaseConnection(ConnectionSettings settings, QString iniPath, QString connectionName)
    : m_settings(std::move(settings)), m_iniPath(std::move(iniPath)),
      m_connectionName(std::move(connectionName))
{
}

DatabaseConnection::~DatabaseConnection()
{
    // The handle lives in an inner block that ends before removeDatabase(). Qt warns that the
    // connection is still in use if any handle to it is alive when it is removed.
    if (QSqlDatabase::contains(m_connectionName)) {
        {
            QSqlDatabase db = QSqlDatabase::database(m_connectionName, false);
            db.close();
        }
        QSqlDatabase::removeDatabase(m_connectionName);
    }
}

QSqlDatabase DatabaseConnection::database() const
{
    // Passing false keeps this lookup from starting an open attempt.
    return QSqlDatabase::database(m_connectionName, false);
}

bool DatabaseConnection::isOpen() const
{
    return QSqlDatabase::contains(m_connectionName) && database().isOpen();
}

QString DatabaseConnection::productConnectionString(bool maskPassword) const
{
    return ::productConnectionString(m_settings, m_mySqlVariant, maskPassword);
}

bool DatabaseConnection::open(Dialogs &dialogs)
{
    // Both are cleared so that a failed attempt keeps no reason or string from an earlier one.
    // reopen() treats an empty m_odbcString as "never connected".
    m_lastError.clear();
    m_odbcString.clear();
    switch (m_settings.type) {
    case DatabaseType::MSSQL:
        return openMsSql(dialogs);
    case DatabaseType::MySQL:
        return openMySql(dialogs);
    case DatabaseType::SQLite:
        return openSqlite(dialogs);
    case DatabaseType::Interbase:
    case DatabaseType::Oracle:
        m_lastError = QStringLiteral("Für den Datenbanktyp %1 wird keine Verbindung aufgebaut.")
                          .arg(databaseTypeWord(m_settings.type));
        return false;
    case DatabaseType::None:
        break;
    }
    // Reached for DatabaseType::None and for any value outside the listed cases.
    m_lastError = QStringLiteral("Kein gültiger Datenbanktyp eingestellt.");
    return false;
}

bool DatabaseConnection::canRetryOpen() const
{
    return m_settings.type == DatabaseType::MSSQL || m_settings.type == DatabaseType::MySQL ||
           m_settings.type == DatabaseType::SQLite;
}

bool DatabaseConnection::retryOpen(QString *error)
{
    SilentDialogs silent;
    // The short time-out applies only to this attempt. openCurrent() reads m_loginTimeoutSeconds
    // when it sets the connect options, so the normal 60 seconds is restored before any later
    // reopen().
    m_loginTimeoutSeconds = kRetryLoginTimeoutSeconds;
    const bool opened = open(silent);
    m_loginTimeoutSeconds = kLoginTimeoutSeconds;
    if (!opened && error)
        *error = m_lastError;
    return opened;
}

bool DatabaseConnection::openMsSql(Dialogs &dialogs)
{
    // The warnings come before the attempt, and the attempt runs even when a name is missing.
    for (const QString &warning : missingNameWarnings(m_settings))
        dialogs.notice(MessageKind::Warning, warning);
    // SQL Server always uses the DataSource variant's string; m_mySqlVariant is left unchanged.
    if (openOdbc(::odbcConnectionString(m_settings, MySqlVariant::DataSource)))
        return true;
    // The operator's answer changes nothing: start-up goes on either way.
    dialogs.showMessage(
        MessageKind::Warning,
        QStringLiteral("PROBLEM: Die ADO-Verbindung mit der Datenbank konnte nicht hergestellt werden!"),
        DialogButton::Yes | DialogButton::No, DialogButton::No);
    return false;
}

bool DatabaseConnection::openMySql(Dialogs &dialogs)
{
    // Every start tries the data source name first; the configuration file's key is only a note
    // for the product family's other programs.
    m_mySqlVariant = MySqlVariant::DataSource;
    if (openOdbc(::odbcConnectionString(m_settings, m_mySqlVariant)))
        return true;
    // The second attempt overwrites m_lastError, so a double failure shows only the Driver
    // attempt's reason. m_mySqlVariant then stays at Driver.
    m_mySqlVariant = MySqlVariant::Driver;
    if (!openOdbc(::odbcConnectionString(m_settings, m_mySqlVariant))) {
        warnConnectError(dialogs);
        return false;
    }
    // Only a successful Driver attempt writes the key, with value 1, which is
    // MySqlVariant::Driver. A failed save is shown, but the connection still counts as open.
    IniFile ini(m_iniPath);
    ini.writeInteger(QStringLiteral("Options"), QStringLiteral("MySQLConncetionVariante"), 1);
    QString error;
    if (!ini.save(&error))
        dialogs.notice(MessageKind::Error, error);
    return true;
}

bool DatabaseConnection::openSqlite(Dialogs &dialogs)
{
    // An empty name gets its own warning here. reopen() skips this check and relies on
    // openCurrent()'s file test, which fails for an empty path.
    if (m_settings.databaseName.isEmpty()) {
        m_lastError = QStringLiteral("Der Datenbank-Name fehlt in der Datenbank-Konfiguration!");
        dialogs.notice(MessageKind::Warning, m_lastError);
        return false;
    }
    if (!openCurrent()) {
        warnConnectError(dialogs);
        return false;
    }
    return true;
}

bool DatabaseConnection::openOdbc(const QString &odbcString)
{
    // The string is stored before opening, so reopen() and odbcConnectionString() still have it
    // after a failed attempt.
    m_odbcString = odbcString;
    return openCurrent();
}

bool DatabaseConnection::openCurrent()
{
    const bool sqlite = m_settings.type == DatabaseType::SQLite;
    const QString driver = sqlite ? kSqliteDriver : kOdbcDriver;
    // Opening would silently create an empty database in place of a missing one.
    if (sqlite && !QFileInfo(m_settings.databaseName).isFile()) {
        m_lastError =
            QStringLiteral("Die Datenbankdatei %1 ist nicht vorhanden.").arg(m_settings.databaseName);
        return false;
    }
    {
        // A connection registered under this name with another driver is closed and removed. The
        // handle is reset first, so no copy is alive when removeDatabase() runs.
        QSqlDatabase existing = database();
        if (existing.isValid() && existing.driverName() != driver) {
            existing.close();
            existing = QSqlDatabase();
            QSqlDatabase::removeDatabase(m_connectionName);
        }
    }
    // Reuses the registered connection, or registers a new one. For a driver that is not
    // available, addDatabase() gives an invalid handle, which is caught below.
    QSqlDatabase db = QSqlDatabase::contains(m_connectionName)
                          ? database()
                          : QSqlDatabase::addDatabase(driver, m_connectionName);
    // Qt applies the connect options and the database name only when the connection opens, so it
    // is closed before they are set.
    db.close();
    if (!db.isValid()) {
        m_lastError = QStringLiteral("Der Datenbanktreiber %1 ist nicht verfügbar.").arg(driver);
        return false;
    }
    if (sqlite) {
        db.setConnectOptions(QStringLiteral("QSQLITE_BUSY_TIMEOUT=%1").arg(kSqliteBusyTimeoutMs));
        db.setDatabaseName(m_settings.databaseName);
    } else {
        // The value is 60 seconds normally, and 5 seconds during retryOpen().
        db.setConnectOptions(QStringLiteral("SQL_ATTR_LOGIN_TIMEOUT=%1").arg(m_loginTimeoutSeconds));
        db.setDatabaseName(qtOdbcDatabaseName(m_odbcString));
    }
    if (!db.open()) {
        m_lastError = errorText(db.lastError());
        return false;
    }
    if (sqlite) {
        // A file that is no SQLite database opens without complaint; the first read tells.
        QSqlQuery probe(db);
        if (!probe.exec(QStringLiteral("SELECT count(*) FROM sqlite_master"))) {
            m_lastError = errorText(probe.lastError());
            // The query is released before close(), so no result set still holds the connection.
            probe = QSqlQuery();
            db.close();
            return false;
        }
    }
    m_lastError.clear();
    return true;
}

void DatabaseConnection::warnConnectError(Dialogs &dialogs)
{
    dialogs.questionSound();
    dialogs.notice(MessageKind::Warning,
                   QStringLiteral("Beim Verbinden mit der Datenbank  ist ein Fehler aufgetreten.\n\n") +
                       m_lastError);
}

bool DatabaseConnection::runSessionSetup(QString *error)
{
    // Does nothing until applyDateFormat() has seen "MSSQL". From then on, every reopen() repeats
    // the statement.
    if (!m_dateFormatDmy)
        return true;
    QSqlQuery query(database());
    if (query.exec(kDateFormatStatement))
        return true;
    if (error)
        *error = errorText(query.lastError());
    return false;
}

void DatabaseConnection::applyDateFormat(const QString &serverTypeWord, Dialogs &dialogs)
{
    if (serverTypeWord != QLatin1String("MSSQL"))
        return;
    // The flag is set before the open check, so a later reopen() sends the statement even when it
    // cannot run now.
    m_dateFormatDmy = true;
    QString error;
    if (!isOpen()) {
        error = m_lastError.isEmpty() ? QStringLiteral("Die Verbindung zur Datenbank ist nicht offen.")
                                      : m_lastError;
    } else if (runSessionSetup(&error)) {
        return;
    }
    dialogs.questionSound();
    dialogs.notice(MessageKind::Warning,
                   QStringLiteral("Beim SQL-Init ist ein Fehler aufgetreten.\n\n") + error);
}

bool DatabaseConnection::reopen(QString *error)
{
    // An ODBC type can be reopened only after open() has built a string; SQLite needs only its
    // file name. For example, after open() for Oracle, m_odbcString is empty and the reason
    // returned is the Oracle message left in m_lastError.
    const bool canOpen = m_settings.type == DatabaseType::SQLite || !m_odbcString.isEmpty();
    if (!canOpen) {
        if (error)
            *error = m_lastError.isEmpty() ? QStringLiteral("Es wurde noch keine Verbindung aufgebaut.")
                                           : m_lastError;
        return false;
    }
    if (!openCurrent()) {
        if (error)
            *error = m_lastError;
        return false;
    }
    QString setupError;
    // A failed setup counts as a failed reopen even though the connection is now open, and its
    // reason replaces m_lastError.
    if (!runSessionSetup(&setupError)) {
        m_lastError = setupError;
        if (error)
            *error = setupError;
        return false;
    }
    return true;
}

void DatabaseConnection::close(Dialogs &dialogs)
{
    if (!QSqlDatabase::contains(m_connectionName))
        return;
    QSqlDatabase db = database();
    // The connection is closed but stays registered, so reopen() and the destructor can still find
    // it.
    db.close();
    if (db.isOpen())
        dialogs.notice(MessageKind::Error, QStringLiteral("Die Datenbank-Abmeldung war nicht erfolgreich!"));
}

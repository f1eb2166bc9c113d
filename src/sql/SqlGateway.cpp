#include "sql/SqlGateway.h"

#include "sql/MessageFormatter.h"
#include "sql/SilentAbort.h"
#include "sql/TableMarker.h"
#include "platform/TextCase.h"

namespace {

const QString lostConnectionText = QStringLiteral("Die Verbindung zur Datenbank ist unterbrochen.");
const QString notOpenText = QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet.");
const QString reopenFailedText =
    QStringLiteral("Die Verbindung zur Datenbank konnte nicht wiederhergestellt werden.");

// Client errors of MySQL/MariaDB for a connection that is gone: server has gone away (2006),
// lost connection during query (2013) or while reading a packet (2055), network read and write
// errors of MariaDB Connector/C (5013, 5014; a restarted server first shows "Broken pipe").
const QStringList lostConnectionNativeCodes = {QStringLiteral("2006"), QStringLiteral("2013"),
                                               QStringLiteral("2055"), QStringLiteral("5013"),
                                               QStringLiteral("5014")};
// ODBC states for a broken link, and the wording drivers use when they give no code: communication
// link failure, connection does not exist, connection failure during transaction.
const QStringList lostConnectionMarkers = {QStringLiteral("08S01"), QStringLiteral("08003"),
                                           QStringLiteral("08007"),
                                           QStringLiteral("Communication link failure")};

// The statement checks look at the statement as composed, before the table marker is rewritten
// (a refused statement keeps its text); true, after the error box, when an UPDATE or DELETE
// lacks its WHERE clause.
bool refuseMissingWhere(Dialogs &dialogs, const QString &statement)
{
    if (TableMarker::checkWhereClause(statement))
        return false;
    MessageFormatter::showFormattedMessage(dialogs, MessageFormatter::missingWhereTemplate(), {statement},
                                           MessageKind::Error);
    return true;
}

bool containsWord(const QString &text, const QString &word)
{
    qsizetype from = 0;
    while (true) {
        const qsizetype at = text.indexOf(word, from);
        if (at < 0)
            return false;
        const bool startOk = at == 0 || !text.at(at - 1).isLetterOrNumber();
        const qsizetype end = at + word.size();
        const bool endOk = end >= text.size() || !text.at(end).isLetterOrNumber();
        if (startOk && endOk)
            return true;
        from = at + 1;
    }
}

} // namespace

SqlGateway::SqlGateway(SqlContext context, Dialogs &dialogs, QString connectionName, ReopenFunction reopen,
                       ProtocolSink protocolLine)
    : m_context(std::move(context)), m_dialogs(dialogs), m_connectionName(std::move(connectionName)),
      m_reopen(std::move(reopen)), m_protocolLine(std::move(protocolLine))
{
}

QString SqlGateway::reconnectedProtocolLine()
{
    return QStringLiteral("Verbindung zur Datenbank wiederhergestellt");
}

QString SqlGateway::noConnectionOpenQueryText()
{
    return QStringLiteral("Keine Verbindung zur Server!");
}

QString SqlGateway::noConnectionOpenQueryLinesText()
{
    return QStringLiteral("Keine Verbindung zum Server!");
}

QSqlDatabase SqlGateway::database() const
{
    return QSqlDatabase::database(m_connectionName, false);
}

bool SqlGateway::isConnected() const
{
    if (m_connectionLost)
        return false;
    const QSqlDatabase db = database();
    return db.isValid() && db.isOpen();
}

void SqlGateway::applyTablePrefix(SqlQuery &query) const
{
    query.setText(TableMarker::applyTablePrefix(query.text(), m_context));
}

void SqlGateway::restoreConnectionIfLost()
{
    if (!m_connectionLost)
        return;
    QString error;
    bool reopened = false;
    if (m_reopen) {
        reopened = m_reopen(&error);
    } else {
        QSqlDatabase db = database();
        if (db.isValid()) {
            db.close();
            reopened = db.open();
            if (!reopened)
                error = db.lastError().text();
        }
    }
    if (!reopened) {
        m_reopenError = error.trimmed();
        return;
    }
    m_connectionLost = false;
    m_reopenError.clear();
    if (m_protocolLine)
        m_protocolLine(reconnectedProtocolLine());
}

bool SqlGateway::isLostConnection(const QSqlDatabase &database, const QSqlError &error) const
{
    // An embedded file database has no link to lose; its constraint errors even come typed as
    // connection errors.
    if (database.driverName() == QLatin1String("QSQLITE"))
        return false;
    if (error.text().trimmed().isEmpty())
        return true; // a dead ODBC handle fails without any diagnostic
    const QString native = error.nativeErrorCode();
    for (const QString &code : lostConnectionNativeCodes) {
        if (containsWord(native, code))
            return true;
    }
    const QString text = error.text();
    for (const QString &marker : lostConnectionMarkers) {
        if (containsWord(native, marker) || containsWord(text, marker))
            return true;
    }
    return false;
}

QSqlError SqlGateway::connectionDownError() const
{
    if (m_connectionLost) {
        const QString text = m_reopenError.isEmpty() ? reopenFailedText
                                                     : reopenFailedText + QStringLiteral(" ") + m_reopenError;
        return QSqlError(QString(), text, QSqlError::ConnectionError);
    }
    return QSqlError(QString(), notOpenText, QSqlError::ConnectionError);
}

QString SqlGateway::failureText(const QSqlDatabase &database, const QSqlError &error)
{
    if (!m_connectionLost && database.isValid() && database.isOpen() && isLostConnection(database, error))
        m_connectionLost = true;
    QString text = error.text().trimmed();
    if (text.isEmpty())
        text = m_connectionLost ? lostConnectionText : notOpenText;
    return text;
}

bool SqlGateway::runOpen(SqlQuery &query, QString *errorText)
{
    QSqlError error;
    const QSqlDatabase db = database();
    if (!isConnected()) {
        query.close();
        *errorText = connectionDownError().text().trimmed();
        m_lastErrorText = *errorText;
        return false;
    }
    if (query.open(db, &error))
        return true;
    *errorText = failureText(db, error);
    m_lastErrorText = *errorText;
    return false;
}

bool SqlGateway::runExecute(SqlQuery &query, QString *errorText)
{
    QSqlError error;
    const QSqlDatabase db = database();
    if (!isConnected()) {
        query.close();
        *errorText = connectionDownError().text().trimmed();
        m_lastErrorText = *errorText;
        return false;
    }
    if (query.execute(db, &error))
        return true;
    *errorText = failureText(db, error);
    m_lastErrorText = *errorText;
    return false;
}

bool SqlGateway::openQuery(SqlQuery &query)
{
    restoreConnectionIfLost();
    if (!isConnected()) {
        m_dialogs.notice(MessageKind::Warning, noConnectionOpenQueryText());
        return false;
    }
    if (query.isOpen())
        query.close();

    if (TableMarker::containsForbiddenStatement(query.text()))
        refuseForbiddenStatement(query);

    applyTablePrefix(query);
    QString errorText;
    if (runOpen(query, &errorText))
        return true;

    m_dialogs.notice(MessageKind::Warning, errorText + QStringLiteral("\n\nTabelle: ") + query.name() +
                                               QStringLiteral("\n\n") + query.text() +
                                               QStringLiteral("\r\r"));
    if (TextCase::toUpperAscii(errorText).contains(QStringLiteral("TIMEOUT"))) {
        MessageFormatter::showFormattedMessage(m_dialogs, MessageFormatter::timeoutHintTemplate(),
                                               {errorText}, MessageKind::Information);
    }
    throw SilentAbort();
}

bool SqlGateway::openQueryLines(SqlQuery &query, const QStringList &lines)
{
    restoreConnectionIfLost();
    if (query.isOpen() && !isConnected()) {
        m_dialogs.notice(MessageKind::Warning, noConnectionOpenQueryLinesText());
        return false;
    }
    query.close();
    query.setLines(lines);
    if (TableMarker::containsForbiddenStatement(query.text()))
        refuseForbiddenStatement(query);

    applyTablePrefix(query);
    QString errorText;
    if (runOpen(query, &errorText))
        return true;

    m_dialogs.notice(MessageKind::Warning, errorText + QStringLiteral(":") + query.text());
    throw SilentAbort();
}

void SqlGateway::execQuery(SqlQuery &query)
{
    restoreConnectionIfLost();
    if (refuseMissingWhere(m_dialogs, query.text()))
        return;
    applyTablePrefix(query);
    QString errorText;
    if (runExecute(query, &errorText))
        return;
    m_dialogs.notice(MessageKind::Warning, errorText);
    throw SilentAbort();
}

bool SqlGateway::execQueryLines(SqlQuery &query, const QStringList &lines)
{
    restoreConnectionIfLost();
    query.close();
    query.setLines(lines);
    if (refuseMissingWhere(m_dialogs, query.text()))
        return false;
    applyTablePrefix(query);
    QString errorText;
    if (runExecute(query, &errorText))
        return true;
    m_dialogs.notice(MessageKind::Warning, errorText);
    throw SilentAbort();
}

QString SqlGateway::forbiddenStatementNote()
{
    return QStringLiteral("Unzulässige Anweisung in einer Abfrage! Die Abfrage wurde nicht ausgeführt.");
}

void SqlGateway::refuseForbiddenStatement(SqlQuery &query)
{
    // Leaving out only the offending part would run another statement than the one composed: a
    // value in the WHERE line would take the condition with it and select every row. So the whole
    // statement is refused, and the caller's action ends as for any database error.
    const QString statement = query.text();
    query.clearLines();
    // The job loop uses this text as the failed job's note; the statement itself stays in the box
    // (a note quoting it would be cut off and carry the forbidden text into the next statement).
    m_lastErrorText = forbiddenStatementNote();
    MessageFormatter::showFormattedMessage(m_dialogs, MessageFormatter::forbiddenStatementTemplate(),
                                           {statement}, MessageKind::Warning);
    throw SilentAbort();
}

void SqlGateway::resetQuery(SqlQuery &query)
{
    if (query.isOpen())
        query.close();
    query.clearLines();
}

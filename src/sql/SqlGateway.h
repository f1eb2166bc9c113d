#pragma once

#include "platform/Dialogs.h"
#include "sql/SqlContext.h"
#include "sql/SqlQuery.h"

#include <QSqlDatabase>
#include <QSqlError>
#include <QString>
#include <QStringList>

#include <functional>

// The one road by which statements reach the database. Each operation rewrites the "~" table
// markers, applies the statement checks, runs the statement on the shared connection and, when
// the database client reports an error, shows it to the operator in a modal box and then throws
// SilentAbort, which ends the caller's current event handler or timer action. Callers do not
// report these errors again.
//
// Lost connection: when a statement fails because the server went away (a restart, a network
// cut), the failure is reported as any other database error and the connection is marked lost.
// The next statement first reopens the connection (with the reopen function, which uses the
// current connection string) and, when that works, writes "Verbindung zur Datenbank
// wiederhergestellt" to the protocol sink. Statements are never retried.
class SqlGateway
{
public:
    // Reopens the connection; on failure returns false and may describe the reason in `error`.
    // Without one, the gateway closes and opens the named Qt connection itself.
    using ReopenFunction = std::function<bool(QString *error)>;
    using ProtocolSink = std::function<void(const QString &line)>;

    SqlGateway(SqlContext context, Dialogs &dialogs, QString connectionName, ReopenFunction reopen = {},
               ProtocolSink protocolLine = {});

    // Opens the statement already placed in the query and moves to its first row.
    // False (after a warning) when the connection is down. A statement containing "DROP DATA"
    // anywhere, a value included, is refused as a whole: the warning shows it, nothing is opened
    // and SilentAbort is thrown, as for a database error.
    bool openQuery(SqlQuery &query);
    // Replaces the query's statement by `lines` and opens it. False only when the query was still
    // open and the connection is down. "DROP DATA" in any line refuses the whole statement as in
    // openQuery.
    bool openQueryLines(SqlQuery &query, const QStringList &lines);
    // Executes the statement already placed in the query; an UPDATE or DELETE without WHERE is
    // refused with an error box showing the statement as composed, and nothing is executed.
    void execQuery(SqlQuery &query);
    // Replaces the query's statement by `lines` and executes it; false when an UPDATE or DELETE
    // without WHERE was refused.
    bool execQueryLines(SqlQuery &query, const QStringList &lines);
    // Drops a pending edit, closes the query and empties its statement lines.
    void resetQuery(SqlQuery &query);

    // Rewrites the table markers of the query's statement in place.
    void applyTablePrefix(SqlQuery &query) const;

    const SqlContext &context() const { return m_context; }
    void setContext(const SqlContext &context) { m_context = context; }
    DatabaseType databaseType() const { return m_context.type; }
    Dialogs &dialogs() const { return m_dialogs; }
    const QString &connectionName() const { return m_connectionName; }
    QSqlDatabase database() const;

    // Open and not known to be lost.
    bool isConnected() const;
    bool connectionLost() const { return m_connectionLost; }

    // The text of the last failed statement (as shown before the SilentAbort), until
    // clearLastError. Lets a caller that catches SilentAbort name the error, e.g. in a job's note.
    const QString &lastErrorText() const { return m_lastErrorText; }
    void clearLastError() { m_lastErrorText.clear(); }

    static QString reconnectedProtocolLine();
    // The error text kept for a statement refused for its forbidden text (a failed job's note).
    static QString forbiddenStatementNote();
    static QString noConnectionOpenQueryText();
    static QString noConnectionOpenQueryLinesText();

private:
    void restoreConnectionIfLost();
    // Shows the forbidden-statement warning with the whole statement, empties the query and
    // throws SilentAbort.
    [[noreturn]] void refuseForbiddenStatement(SqlQuery &query);
    // The text shown for a failed statement; marks the connection lost when the failure says so.
    QString failureText(const QSqlDatabase &database, const QSqlError &error);
    bool isLostConnection(const QSqlDatabase &database, const QSqlError &error) const;
    QSqlError connectionDownError() const;
    bool runOpen(SqlQuery &query, QString *errorText);
    bool runExecute(SqlQuery &query, QString *errorText);

    SqlContext m_context;
    Dialogs &m_dialogs;
    QString m_connectionName;
    ReopenFunction m_reopen;
    ProtocolSink m_protocolLine;
    bool m_connectionLost = false;
    QString m_reopenError;
    QString m_lastErrorText;
};

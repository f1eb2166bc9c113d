#pragma once

#include "platform/ScriptedDialogs.h"
#include "sql/QueryRegistry.h"
#include "sql/SqlGateway.h"

#include <QSqlDatabase>
#include <QStringList>
#include <QTemporaryDir>
#include <QVariant>

#include <memory>

// One test database with a gateway on it: the embedded SQLite file or the test MariaDB (through
// QODBC, as a site reaches MySQL). Statements for checking go straight to the database, with
// their table markers rewritten for its type.
class DatabaseFixture
{
public:
    // `backend` is "sqlite" or "mariadb". False (with *why) when the database cannot be opened.
    bool open(const QString &backend, QString *why);
    void close();

    const QString &connectionName() const { return m_connectionName; }
    DatabaseType type() const { return m_type; }
    QSqlDatabase database() const { return QSqlDatabase::database(m_connectionName, false); }
    bool isMariaDb() const { return m_type == DatabaseType::MySQL; }

    ScriptedDialogs &dialogs() { return m_dialogs; }
    SqlGateway &gateway() { return *m_gateway; }
    QueryRegistry &queries() { return *m_queries; }
    const QStringList &protocol() const { return m_protocol; }

    // A new gateway with another table prefix (on the same connection and dialogs).
    void setTablePrefix(const QString &prefix);

    // Runs a statement directly; false on an error (which goes to the test log).
    bool exec(const QString &statement);
    // First column of the first row, invalid when there is none or on an error.
    QVariant scalar(const QString &statement);
    int count(const QString &tableAndCondition); // SELECT COUNT(*) FROM ...
    // The client's own error text for a statement that fails.
    QString clientError(const QString &statement);

    QString rewritten(const QString &statement) const;

private:
    void makeGateway(const QString &prefix);

    QString m_connectionName;
    DatabaseType m_type = DatabaseType::None;
    QTemporaryDir m_dir;
    ScriptedDialogs m_dialogs;
    std::unique_ptr<QueryRegistry> m_queries;
    std::unique_ptr<SqlGateway> m_gateway;
    QStringList m_protocol;
};

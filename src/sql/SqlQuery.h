#pragma once

#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QSqlRecord>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <memory>

namespace OdbcBlockFetch {
class RowSink;
}

// A named statement object: the statement as text lines, and after a successful open the result
// set positioned on a row. The name ("qry1", "qrySklave", "QryHelp", ...) identifies the object
// in error messages. Statements are run only through SqlGateway, which rewrites the table markers
// and reports errors; readers use isOpen/eof/next/value.
class SqlQuery
{
public:
    explicit SqlQuery(QString name);
    ~SqlQuery();
    SqlQuery(const SqlQuery &) = delete;
    SqlQuery &operator=(const SqlQuery &) = delete;

    const QString &name() const { return m_name; }

    // The statement lines; the text is the lines joined with CR LF.
    const QStringList &lines() const { return m_lines; }
    void setLines(const QStringList &lines) { m_lines = lines; }
    void addLine(const QString &line) { m_lines.append(line); }
    void clearLines() { m_lines.clear(); }
    QString text() const;
    void setText(const QString &text); // split at CR LF

    // Result set. A query is open from a successful open until close (or the next statement).
    bool isOpen() const;
    bool eof() const; // true when closed, empty, or moved past the last row
    bool first();
    bool next();
    bool hasField(const QString &field) const;
    QVariant value(const QString &field) const; // invalid QVariant when closed, at eof or unknown
    bool isNull(const QString &field) const;    // true also when the value cannot be read
    QSqlRecord record() const;
    // The names and types of the open result's columns, without values (taken before the first
    // row is read); empty when closed.
    QSqlRecord columns() const { return m_open ? m_fields : QSqlRecord(); }
    int numRowsAffected() const; // of the last executed statement, -1 when unknown

    // Scrollable by default (first() works again after next()); forward-only reads large results
    // faster. Takes effect at the next open.
    void setForwardOnly(bool forwardOnly) { m_forwardOnly = forwardOnly; }
    // For row-heavy reads: on an ODBC connection the whole result is read at open with bound
    // columns, many rows per driver call, and then served from memory (see OdbcBlockFetch.h).
    // Other connections read as usual. Takes effect at the next open.
    void setBlockFetch(bool blockFetch) { m_blockFetch = blockFetch; }
    // For readers that build their own records from the rows: on an ODBC connection the rows of
    // the next opens are handed to `sink` as they are fetched and not kept; the query is then open
    // with its record but no rows, and rowsTakenBySink() tells so. Elsewhere, and when the driver
    // cannot hand over a value in bulk, the rows stay in the query as usual. nullptr ends it.
    void setRowSink(OdbcBlockFetch::RowSink *sink) { m_rowSink = sink; }
    bool rowsTakenBySink() const { return m_open && m_rowsTaken; }

    void close();

    // Used by the gateway: run the current text on `database`. open() moves to the first row.
    // On failure the result set is closed and `error` describes the client's error.
    bool open(const QSqlDatabase &database, QSqlError *error);
    bool execute(const QSqlDatabase &database, QSqlError *error);

    // The underlying Qt query while open (for data sets that read the result), else nullptr.
    QSqlQuery *sqlQuery() { return m_open ? m_query.get() : nullptr; }

private:
    bool run(const QSqlDatabase &database, QSqlError *error);
    // Marks the query open on its result and moves to the first row; true.
    bool startAtFirstRow();
    // Position of `field` in the open result, -1 when unknown. The column names are taken once
    // per open: Qt's record() of a positioned query also reads every value of the row.
    int fieldIndex(const QString &field) const;

    QString m_name;
    QStringList m_lines;
    std::unique_ptr<QSqlQuery> m_query;
    bool m_open = false;
    bool m_forwardOnly = false;
    bool m_blockFetch = false;
    OdbcBlockFetch::RowSink *m_rowSink = nullptr;
    bool m_rowsTaken = false;
    int m_rowsAffected = -1;
    mutable QSqlRecord m_fields;
    mutable bool m_fieldsKnown = false;
};

#include "sql/SqlQuery.h"

#include "sql/OdbcBlockFetch.h"

namespace {
const QString lineBreak = QStringLiteral("\r\n");
}

SqlQuery::SqlQuery(QString name) : m_name(std::move(name)) {}

SqlQuery::~SqlQuery() = default;

QString SqlQuery::text() const
{
    return m_lines.join(lineBreak);
}

void SqlQuery::setText(const QString &text)
{
    m_lines = text.isEmpty() ? QStringList() : text.split(lineBreak);
}

bool SqlQuery::isOpen() const
{
    return m_open;
}

bool SqlQuery::eof() const
{
    return !m_open || !m_query->isValid();
}

bool SqlQuery::first()
{
    return m_open && m_query->first();
}

bool SqlQuery::next()
{
    return m_open && m_query->next();
}

int SqlQuery::fieldIndex(const QString &field) const
{
    if (!m_fieldsKnown) {
        m_fields = m_query->record();
        m_fieldsKnown = true;
    }
    return m_fields.indexOf(field);
}

bool SqlQuery::hasField(const QString &field) const
{
    return m_open && fieldIndex(field) >= 0;
}

QVariant SqlQuery::value(const QString &field) const
{
    if (eof())
        return {};
    const int index = fieldIndex(field);
    if (index < 0)
        return {};
    return m_query->value(index);
}

bool SqlQuery::isNull(const QString &field) const
{
    if (eof())
        return true;
    const int index = fieldIndex(field);
    return index < 0 || m_query->isNull(index);
}

QSqlRecord SqlQuery::record() const
{
    return m_open ? m_query->record() : QSqlRecord();
}

int SqlQuery::numRowsAffected() const
{
    return m_rowsAffected;
}

void SqlQuery::close()
{
    m_open = false;
    m_rowsTaken = false;
    m_fields.clear();
    m_fieldsKnown = false;
    m_query.reset();
}

bool SqlQuery::run(const QSqlDatabase &database, QSqlError *error)
{
    close();
    m_rowsAffected = -1;
    if (!database.isValid() || !database.isOpen()) {
        // Qt would fall back to its default connection for an invalid one; never do that.
        if (error)
            *error = QSqlError(QString(), QStringLiteral("Die Verbindung zur Datenbank ist nicht geöffnet."),
                               QSqlError::ConnectionError);
        return false;
    }
    m_query = std::make_unique<QSqlQuery>(database);
    m_query->setForwardOnly(m_forwardOnly);
    if (!m_query->exec(text())) {
        if (error)
            *error = m_query->lastError();
        m_query.reset();
        return false;
    }
    m_rowsAffected = m_query->numRowsAffected();
    return true;
}

bool SqlQuery::open(const QSqlDatabase &database, QSqlError *error)
{
    bool bulkRefused = false;
    if (!m_rowSink && database.isValid() && database.isOpen()) {
        // Run and read on the driver's UTF-8 road where there is one (see OdbcBlockFetch::execute).
        close();
        m_rowsAffected = -1;
        std::unique_ptr<QSqlQuery> rows;
        QSqlError failure;
        switch (OdbcBlockFetch::execute(database, text(), &rows, &failure)) {
        case OdbcBlockFetch::Outcome::Read:
            m_query = std::move(rows);
            m_rowsAffected = m_query->numRowsAffected();
            return startAtFirstRow();
        case OdbcBlockFetch::Outcome::Failed:
            if (error)
                *error = failure;
            return false;
        case OdbcBlockFetch::Outcome::ReadAgain:
            // The driver will not hand its values over in bulk: read them one by one below.
            bulkRefused = true;
            break;
        case OdbcBlockFetch::Outcome::NotApplicable:
            break;
        }
    }
    if (!run(database, error))
        return false;
    const bool odbcSelect = database.driverName() == QLatin1String("QODBC") && m_query->isSelect();
    if (odbcSelect && (m_rowSink || (m_blockFetch && !bulkRefused))) {
        QSqlError fetchError;
        std::unique_ptr<QSqlQuery> rows;
        const OdbcBlockFetch::Outcome outcome =
            m_rowSink ? OdbcBlockFetch::readAll(*m_query, *m_rowSink, &fetchError)
                      : OdbcBlockFetch::readAll(*m_query, &rows, &fetchError);
        switch (outcome) {
        case OdbcBlockFetch::Outcome::Read:
            if (m_rowSink) {
                // The Qt query keeps the record and the statement; its rows are with the sink.
                m_rowsTaken = true;
                m_open = true;
                return true;
            }
            m_query = std::move(rows);
            break;
        case OdbcBlockFetch::Outcome::Failed:
            if (error)
                *error = fetchError;
            m_query.reset();
            return false;
        case OdbcBlockFetch::Outcome::ReadAgain:
            // Rare (a value the driver will not convert or fit in bulk): the same statement once
            // more, read value by value as without block fetching.
            if (!run(database, error))
                return false;
            break;
        case OdbcBlockFetch::Outcome::NotApplicable:
            break;
        }
    }
    return startAtFirstRow();
}

bool SqlQuery::startAtFirstRow()
{
    m_open = true;
    // The column names now, while no row is current: later Qt's record() would also read every
    // value of the current row.
    m_fields = m_query->record();
    m_fieldsKnown = true;
    m_query->first();
    return true;
}

bool SqlQuery::execute(const QSqlDatabase &database, QSqlError *error)
{
    if (!run(database, error))
        return false;
    m_query.reset();
    return true;
}

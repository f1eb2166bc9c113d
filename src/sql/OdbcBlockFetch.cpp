#include "sql/OdbcBlockFetch.h"

#include <QDateTime>
#include <QHash>
#include <QSqlDatabase>
#include <QSqlDriver>
#include <QSqlField>
#include <QSqlRecord>
#include <QSqlResult>
#include <QVariant>

#include <sql.h>
#include <sqlext.h>

#include <algorithm>
#include <climits>
#include <cstring>
#include <vector>

static_assert(sizeof(SQLWCHAR) == sizeof(char16_t), "SQLWCHAR must be UTF-16");

namespace OdbcBlockFetch {
namespace {

// How a column is bound and stored; each matches the C type Qt's driver asks for the field type.
enum class Kind
{
    Int32,
    UInt32,
    Int64,
    UInt64,
    Double,
    Date,
    Time,
    DateTime,
    Text,
    Utf8Text,
    Bytes
};

// Bound buffers of one fetch call stay below this size (bytes); at most kMaxRowsPerFetch rows.
constexpr qsizetype kBlockBytes = 512 * 1024;
constexpr qsizetype kMaxRowsPerFetch = 1024;
// Distinct texts remembered per column for sharing; a column with more stops sharing.
constexpr qsizetype kMaximumPooled = 256;

// Equal texts of one column share one QString (queue rows repeat the same departments, users,
// printers and forms).
class TextPool
{
public:
    QString take(const char16_t *units, qsizetype size)
    {
        if (size == 0)
            return QString();
        if (m_full)
            return QString(reinterpret_cast<const QChar *>(units), size);
        const QString key = QString::fromRawData(reinterpret_cast<const QChar *>(units), size);
        const auto found = m_texts.constFind(key);
        if (found != m_texts.constEnd())
            return *found;
        QString text(reinterpret_cast<const QChar *>(units), size);
        if (m_texts.size() >= kMaximumPooled) {
            m_full = true;
            m_texts.clear();
        } else {
            m_texts.insert(text, text);
        }
        return text;
    }

    // The same for UTF-8 bytes; the last text is compared first, as neighbouring rows often agree.
    QString takeUtf8(const char *bytes, qsizetype size)
    {
        if (size == 0)
            return QString();
        if (size == m_lastUtf8.size() && std::memcmp(bytes, m_lastUtf8.constData(), size_t(size)) == 0)
            return m_lastText;
        m_lastUtf8 = QByteArray(bytes, size);
        if (m_full) {
            m_lastText = QString::fromUtf8(bytes, size);
            return m_lastText;
        }
        const auto found = m_utf8Texts.constFind(m_lastUtf8);
        if (found != m_utf8Texts.constEnd()) {
            m_lastText = *found;
            return m_lastText;
        }
        m_lastText = QString::fromUtf8(bytes, size);
        if (m_utf8Texts.size() >= kMaximumPooled) {
            m_full = true;
            m_utf8Texts.clear();
        } else {
            m_utf8Texts.insert(m_lastUtf8, m_lastText);
        }
        return m_lastText;
    }

private:
    QHash<QString, QString> m_texts;
    QHash<QByteArray, QString> m_utf8Texts;
    QByteArray m_lastUtf8;
    QString m_lastText;
    bool m_full = false;
};

enum ValueState : quint8
{
    Value,
    Null
};

} // namespace

struct Column
{
    Kind kind = Kind::Text;
    SQLSMALLINT cType = SQL_C_WCHAR;
    SQLLEN elementBytes = 0; // per row in the bound buffer; integers are bound as 64 bits
    std::vector<char> buffer;
    std::vector<SQLLEN> indicators;

    // Values of every row read, by kind: numbers (integers, doubles as bits, Julian days,
    // milliseconds of the day), texts, byte arrays or date-times. Filled only when the rows are
    // kept in memory, not when they go to a RowSink.
    std::vector<quint8> states; // ValueState per row
    std::vector<qint64> numbers;
    std::vector<QString> texts;
    std::vector<QByteArray> bytes;
    std::vector<QDateTime> stamps;
    TIMESTAMP_STRUCT lastStamp{}; // of the last non-null date-time read
    QDateTime lastStampValue;
    bool lastStampValid = false;
    TextPool pool;
};

namespace {

const char *elementAt(const Column &c, qsizetype row)
{
    return c.buffer.data() + row * qsizetype(c.elementBytes);
}

bool nullAt(const Column &c, qsizetype row)
{
    return c.indicators[size_t(row)] == SQL_NULL_DATA;
}

// Whether a non-null value arrived whole (the driver may give more than the column's declared size).
bool fitsAt(const Column &c, qsizetype row)
{
    const SQLLEN indicator = c.indicators[size_t(row)];
    if (indicator == SQL_NULL_DATA)
        return true;
    switch (c.kind) {
    case Kind::Text:
        return indicator != SQL_NO_TOTAL && indicator <= c.elementBytes - SQLLEN(sizeof(SQLWCHAR));
    case Kind::Utf8Text:
        return indicator != SQL_NO_TOTAL && indicator <= c.elementBytes - 1;
    case Kind::Bytes:
        return indicator != SQL_NO_TOTAL && indicator <= c.elementBytes;
    default:
        return true;
    }
}

// Numbers as stored per kind: integers, doubles as bits, Julian days, milliseconds of the day
// (-1 for no valid time). 0 for NULL.
qint64 numberAt(const Column &c, qsizetype row)
{
    const bool null = nullAt(c, row);
    const char *element = elementAt(c, row);
    switch (c.kind) {
    case Kind::Date: {
        DATE_STRUCT d{};
        if (!null)
            std::memcpy(&d, element, sizeof d);
        return QDate(d.year, d.month, d.day).toJulianDay();
    }
    case Kind::Time: {
        TIME_STRUCT t{};
        if (!null)
            std::memcpy(&t, element, sizeof t);
        const QTime time(t.hour, t.minute, t.second);
        return time.isValid() ? time.msecsSinceStartOfDay() : -1;
    }
    default: {
        qint64 v = 0;
        if (!null)
            std::memcpy(&v, element, sizeof v);
        return v;
    }
    }
}

// A non-null date-time. Local date-times are costly to build (a time-zone look-up each); columns
// such as the date of printing repeat the row before, which then shares its value.
QDateTime stampAt(Column &c, qsizetype row)
{
    TIMESTAMP_STRUCT s{};
    std::memcpy(&s, elementAt(c, row), sizeof s);
    if (c.lastStampValid && std::memcmp(&s, &c.lastStamp, sizeof s) == 0)
        return c.lastStampValue;
    c.lastStampValue = QDateTime(QDate(s.year, s.month, s.day),
                                 QTime(s.hour, s.minute, s.second, int(s.fraction / 1000000)));
    c.lastStamp = s;
    c.lastStampValid = true;
    return c.lastStampValue;
}

// A non-null text that fits its buffer.
QString textAt(Column &c, qsizetype row)
{
    const SQLLEN indicator = c.indicators[size_t(row)];
    const char *element = elementAt(c, row);
    if (c.kind == Kind::Utf8Text) {
        qsizetype size = qsizetype(indicator);
        if (size > 0 && element[size - 1] == 0) // as Qt's driver: some drivers count a terminator
            --size;
        return c.pool.takeUtf8(element, size);
    }
    qsizetype units = indicator / qsizetype(sizeof(char16_t));
    const auto *data = reinterpret_cast<const char16_t *>(element);
    if (units > 0 && data[units - 1] == 0)
        --units;
    return c.pool.take(data, units);
}

// The QVariant Qt's driver gives for a value of a number, date or time column.
QVariant numericVariant(Kind kind, bool null, qint64 number)
{
    switch (kind) {
    case Kind::Int32:
        return null ? QVariant(QMetaType::fromType<int>()) : QVariant(int(number));
    case Kind::UInt32:
        return null ? QVariant(QMetaType::fromType<int>()) : QVariant(uint(number));
    case Kind::Int64:
        return null ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qlonglong(number));
    case Kind::UInt64:
        return null ? QVariant(QMetaType::fromType<qlonglong>()) : QVariant(qulonglong(number));
    case Kind::Double: {
        if (null)
            return QVariant(QMetaType::fromType<double>());
        double value = 0;
        std::memcpy(&value, &number, sizeof value);
        return QVariant(value);
    }
    case Kind::Date:
        return null ? QVariant(QMetaType::fromType<QDate>()) : QVariant(QDate::fromJulianDay(number));
    case Kind::Time:
        if (null)
            return QVariant(QMetaType::fromType<QTime>());
        return QVariant(number < 0 ? QTime() : QTime::fromMSecsSinceStartOfDay(int(number)));
    default:
        return {};
    }
}

SQLHANDLE handleOf(const QVariant &handle)
{
    if (!handle.isValid() || handle.metaType().sizeOf() != sizeof(SQLHANDLE))
        return nullptr;
    if (qstrcmp(handle.typeName(), "SQLHANDLE") != 0 && qstrcmp(handle.typeName(), "void*") != 0)
        return nullptr;
    return *static_cast<const SQLHANDLE *>(handle.constData());
}

// Whether the driver hands SQL_C_CHAR data over as UTF-8: MariaDB Connector/ODBC names its
// connection character set as the collation sequence and passes the bytes on unconverted. Its
// conversion to UTF-16 costs more than everything else of a fetch, so UTF-8 is taken where it is
// sure; any other answer keeps the driver's UTF-16.
bool charDataIsUtf8(SQLHANDLE connection)
{
    char name[64] = {};
    SQLSMALLINT length = 0;
    if (!connection || !SQL_SUCCEEDED(SQLGetInfoA(connection, SQL_COLLATION_SEQ, name,
                                                  SQLSMALLINT(sizeof name - 1), &length)))
        return false;
    return QByteArray(name).toLower().startsWith("utf8");
}

bool describe(const QSqlField &field, QSql::NumericalPrecisionPolicy precision, bool utf8, Column *column)
{
    switch (field.metaType().id()) {
    // 32-bit integers are bound as 64 bits and cut to 32 as the driver does for Qt (a negative
    // TINYINT, which Qt takes as unsigned, wraps around).
    case QMetaType::Int:
    case QMetaType::Short:
        column->kind = Kind::Int32;
        column->cType = SQL_C_SBIGINT;
        column->elementBytes = sizeof(SQLBIGINT);
        return true;
    case QMetaType::UInt:
    case QMetaType::UShort:
        column->kind = Kind::UInt32;
        column->cType = SQL_C_SBIGINT;
        column->elementBytes = sizeof(SQLBIGINT);
        return true;
    case QMetaType::LongLong:
        column->kind = Kind::Int64;
        column->cType = SQL_C_SBIGINT;
        column->elementBytes = sizeof(SQLBIGINT);
        return true;
    case QMetaType::ULongLong:
        column->kind = Kind::UInt64;
        column->cType = SQL_C_UBIGINT;
        column->elementBytes = sizeof(SQLUBIGINT);
        return true;
    case QMetaType::Double:
        if (precision != QSql::LowPrecisionDouble)
            return false;
        column->kind = Kind::Double;
        column->cType = SQL_C_DOUBLE;
        column->elementBytes = sizeof(SQLDOUBLE);
        return true;
    case QMetaType::QDate:
        column->kind = Kind::Date;
        column->cType = SQL_C_DATE;
        column->elementBytes = sizeof(DATE_STRUCT);
        return true;
    case QMetaType::QTime:
        column->kind = Kind::Time;
        column->cType = SQL_C_TIME;
        column->elementBytes = sizeof(TIME_STRUCT);
        return true;
    case QMetaType::QDateTime:
        column->kind = Kind::DateTime;
        column->cType = SQL_C_TIMESTAMP;
        column->elementBytes = sizeof(TIMESTAMP_STRUCT);
        return true;
    case QMetaType::QString: {
        // Room for the declared number of characters even if every one needs a surrogate pair
        // (four bytes in UTF-8), and the terminator. Columns without a usable size are left to Qt's reading.
        if (field.length() <= 0 || field.length() > kMaxTextCharacters)
            return false;
        column->kind = utf8 ? Kind::Utf8Text : Kind::Text;
        column->cType = utf8 ? SQL_C_CHAR : SQL_C_WCHAR;
        column->elementBytes =
            utf8 ? SQLLEN(4 * field.length() + 1) : SQLLEN(2 * field.length() + 1) * SQLLEN(sizeof(SQLWCHAR));
        return true;
    }
    case QMetaType::QByteArray:
        if (field.length() <= 0 || field.length() > 2 * kMaxTextCharacters)
            return false;
        column->kind = Kind::Bytes;
        column->cType = SQL_C_BINARY;
        column->elementBytes = SQLLEN(field.length());
        return true;
    default:
        return false;
    }
}

// The diagnostics of a failed fetch. `dataProblem` tells whether the driver only failed to convert
// or fit a value (SQLSTATE class 22, or 01004 for a cut value): the rows are fine, but must be read
// value by value.
QSqlError fetchError(SQLHANDLE statement, bool *dataProblem)
{
    QStringList texts;
    QStringList codes;
    *dataProblem = false;
    for (SQLSMALLINT record = 1;; ++record) {
        SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
        SQLINTEGER native = 0;
        SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
        SQLSMALLINT length = 0;
        const SQLRETURN r = SQLGetDiagRecW(SQL_HANDLE_STMT, statement, record, state, &native, message,
                                           SQL_MAX_MESSAGE_LENGTH, &length);
        if (!SQL_SUCCEEDED(r))
            break;
        const QString sqlState =
            QString::fromUtf16(reinterpret_cast<const char16_t *>(state), SQL_SQLSTATE_SIZE);
        if (sqlState.startsWith(QLatin1String("22")) || sqlState == QLatin1String("01004"))
            *dataProblem = true;
        length = std::clamp<SQLSMALLINT>(length, 0, SQL_MAX_MESSAGE_LENGTH);
        texts.append(QString::fromUtf16(reinterpret_cast<const char16_t *>(message), length));
        codes.append(QString::number(native));
    }
    // The wording of Qt's driver for a failed fetch, so the gateway's checks see what they know.
    return QSqlError(QStringLiteral("QODBC: Unable to fetch next"), texts.join(u' '),
                     QSqlError::ConnectionError, codes.join(u';'));
}

// The fetched rows, kept in memory and served to QSqlQuery like any other result.
class FetchedRows : public QSqlResult
{
public:
    FetchedRows(const QSqlDriver *driver, QSqlRecord record, std::vector<Column> columns, int rowCount,
                QSql::NumericalPrecisionPolicy precision, const QString &statement = QString(),
                bool select = true, int rowsAffected = -1)
        : QSqlResult(driver), m_record(std::move(record)), m_columns(std::move(columns)),
          m_rowCount(rowCount), m_rowsAffected(rowsAffected)
    {
        for (int i = 0; i < m_record.count(); ++i)
            m_record.setValue(i, QVariant());
        setNumericalPrecisionPolicy(precision);
        if (!statement.isEmpty())
            setQuery(statement);
        setSelect(select);
        setActive(true);
        setAt(QSql::BeforeFirstRow);
    }

protected:
    QVariant data(int index) override
    {
        if (index < 0 || index >= int(m_columns.size()) || at() < 0 || at() >= m_rowCount)
            return {};
        const Column &c = m_columns[size_t(index)];
        const size_t row = size_t(at());
        const bool null = c.states[row] == Null;
        switch (c.kind) {
        case Kind::DateTime:
            return null ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(c.stamps[row]);
        case Kind::Text:
        case Kind::Utf8Text:
            return null ? QVariant() : QVariant(c.texts[row]);
        case Kind::Bytes:
            return null ? QVariant(QMetaType::fromType<QByteArray>()) : QVariant(c.bytes[row]);
        default:
            return numericVariant(c.kind, null, c.numbers[row]);
        }
    }

    bool isNull(int index) override
    {
        if (index < 0 || index >= int(m_columns.size()) || at() < 0 || at() >= m_rowCount)
            return true;
        return m_columns[size_t(index)].states[size_t(at())] != Value;
    }

    bool reset(const QString &) override { return false; } // holds one result; runs nothing

    bool fetch(int index) override
    {
        if (index < 0) {
            setAt(QSql::BeforeFirstRow);
            return false;
        }
        if (index >= m_rowCount) {
            setAt(QSql::AfterLastRow);
            return false;
        }
        setAt(index);
        return true;
    }
    bool fetchFirst() override { return fetch(0); }
    bool fetchLast() override { return m_rowCount > 0 && fetch(m_rowCount - 1); }
    int size() override { return m_rowCount; }
    int numRowsAffected() override { return m_rowsAffected; }
    QSqlRecord record() const override { return m_record; }

private:
    QSqlRecord m_record;
    std::vector<Column> m_columns;
    int m_rowCount = 0;
    int m_rowsAffected = -1;
};

bool rowIsThere(const std::vector<SQLUSMALLINT> &status, SQLULEN row)
{
    return status[row] != SQL_ROW_NOROW && status[row] != SQL_ROW_DELETED;
}

// Moves the values of one fetched block from the bound buffers into the column stores. False
// when a value did not fit its buffer (the driver gave more than the column's declared size).
bool takeBlock(std::vector<Column> &columns, SQLULEN fetched, const std::vector<SQLUSMALLINT> &status)
{
    for (SQLULEN r = 0; r < fetched; ++r) {
        if (!rowIsThere(status, r))
            continue;
        const qsizetype row = qsizetype(r);
        for (Column &c : columns) {
            if (!fitsAt(c, row))
                return false;
            const bool null = nullAt(c, row);
            switch (c.kind) {
            case Kind::DateTime:
                c.stamps.push_back(null ? QDateTime() : stampAt(c, row));
                break;
            case Kind::Text:
            case Kind::Utf8Text:
                c.texts.push_back(null ? QString() : textAt(c, row));
                break;
            case Kind::Bytes:
                c.bytes.push_back(null ? QByteArray()
                                       : QByteArray(elementAt(c, row), qsizetype(c.indicators[size_t(row)])));
                break;
            default:
                c.numbers.push_back(numberAt(c, row));
                break;
            }
            c.states.push_back(null ? Null : Value);
        }
    }
    return true;
}

// Hands the rows of one fetched block to `sink`; false as takeBlock.
bool passBlock(std::vector<Column> &columns, SQLULEN fetched, const std::vector<SQLUSMALLINT> &status,
               RowSink &sink)
{
    for (SQLULEN r = 0; r < fetched; ++r) {
        if (!rowIsThere(status, r))
            continue;
        for (const Column &c : columns) {
            if (!fitsAt(c, qsizetype(r)))
                return false;
        }
        sink.row(Row(columns.data(), int(columns.size()), qsizetype(r)));
    }
    return true;
}

// Drops the bindings and the fetch attributes, so nothing points into the buffers once they are
// gone.
void unbind(SQLHANDLE statement)
{
    SQLFreeStmt(statement, SQL_UNBIND);
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_STATUS_PTR, nullptr, 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROWS_FETCHED_PTR, nullptr, 0);
    SQLSetStmtAttr(statement, SQL_ATTR_ROW_ARRAY_SIZE, reinterpret_cast<SQLPOINTER>(SQLULEN(1)), 0);
}

} // namespace

namespace {

// One statement's bindings; stays in place while bound (the driver keeps pointers into it).
struct Fetch
{
    SQLHANDLE statement = nullptr;
    const QSqlDriver *driver = nullptr;
    QSqlRecord record;
    QSql::NumericalPrecisionPolicy precision = QSql::LowPrecisionDouble;
    std::vector<Column> columns;
    std::vector<SQLUSMALLINT> status;
    SQLULEN fetched = 0;

    Fetch() = default;
    Fetch(const Fetch &) = delete;
    Fetch &operator=(const Fetch &) = delete;
};

bool bindColumns(Fetch &f, bool utf8, SQLLEN expectedRows = 0);

// Binds every column of `query` to row arrays; false when the result is not for this reader.
bool bind(QSqlQuery &query, Fetch &f)
{
    if (!query.isActive() || !query.isSelect() || query.at() != QSql::BeforeFirstRow || !query.driver())
        return false;
    f.driver = query.driver();
    if (!f.driver->hasFeature(QSqlDriver::Unicode))
        return false;
    f.statement = handleOf(query.result()->handle());
    if (!f.statement)
        return false;
    const bool utf8 = charDataIsUtf8(handleOf(f.driver->handle()));

    f.record = query.record();
    if (f.record.isEmpty())
        return false;
    f.precision = query.numericalPrecisionPolicy();
    return bindColumns(f, utf8);
}

// Binds the columns of `f.record` on `f.statement`, with room for `expectedRows` rows per fetch
// when the driver told how many there are (a one-row read then needs no buffers for 50).
bool bindColumns(Fetch &f, bool utf8, SQLLEN expectedRows)
{
    f.columns.resize(size_t(f.record.count()));
    SQLLEN rowBytes = 0;
    for (int i = 0; i < f.record.count(); ++i) {
        if (!describe(f.record.field(i), f.precision, utf8, &f.columns[size_t(i)]))
            return false;
        rowBytes += f.columns[size_t(i)].elementBytes + SQLLEN(sizeof(SQLLEN));
    }

    qsizetype rowsPerFetch =
        std::clamp<qsizetype>(kBlockBytes / std::max<SQLLEN>(rowBytes, 1), 1, kMaxRowsPerFetch);
    if (expectedRows > 0)
        rowsPerFetch = std::min<qsizetype>(rowsPerFetch, qsizetype(expectedRows));
    f.status.assign(size_t(rowsPerFetch), SQL_ROW_NOROW);
    if (!SQL_SUCCEEDED(SQLSetStmtAttr(f.statement, SQL_ATTR_ROW_BIND_TYPE,
                                      reinterpret_cast<SQLPOINTER>(SQLULEN(SQL_BIND_BY_COLUMN)), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(f.statement, SQL_ATTR_ROW_ARRAY_SIZE,
                                      reinterpret_cast<SQLPOINTER>(SQLULEN(rowsPerFetch)), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(f.statement, SQL_ATTR_ROW_STATUS_PTR, f.status.data(), 0)) ||
        !SQL_SUCCEEDED(SQLSetStmtAttr(f.statement, SQL_ATTR_ROWS_FETCHED_PTR, &f.fetched, 0))) {
        unbind(f.statement);
        return false;
    }
    for (size_t i = 0; i < f.columns.size(); ++i) {
        Column &c = f.columns[i];
        c.buffer.resize(size_t(c.elementBytes * rowsPerFetch));
        c.indicators.resize(size_t(rowsPerFetch));
        if (!SQL_SUCCEEDED(SQLBindCol(f.statement, SQLUSMALLINT(i + 1), c.cType, c.buffer.data(),
                                      c.elementBytes, c.indicators.data()))) {
            unbind(f.statement);
            return false;
        }
    }
    return true;
}

// Fetches block after block until the end, handing each to `take` (false: a value did not fit).
// The bindings are dropped on every way out.
template <typename Take> Outcome fetchAll(Fetch &f, QSqlError *error, Take take)
{
    while (true) {
        f.fetched = 0;
        const SQLRETURN r = SQLFetchScroll(f.statement, SQL_FETCH_NEXT, 0);
        if (r == SQL_NO_DATA)
            break;
        if (!SQL_SUCCEEDED(r)) {
            bool dataProblem = false;
            const QSqlError failure = fetchError(f.statement, &dataProblem);
            unbind(f.statement);
            if (dataProblem)
                return Outcome::ReadAgain;
            if (error)
                *error = failure;
            return Outcome::Failed;
        }
        if (!take()) {
            unbind(f.statement);
            return Outcome::ReadAgain;
        }
    }
    unbind(f.statement);
    return Outcome::Read;
}

// Fetches every row of a bound statement into a query served from memory.
Outcome fetchIntoMemory(Fetch &f, const QString &statement, std::unique_ptr<QSqlQuery> *rows,
                        QSqlError *error)
{
    const Outcome outcome = fetchAll(f, error, [&f] { return takeBlock(f.columns, f.fetched, f.status); });
    if (outcome != Outcome::Read)
        return outcome;
    for (Column &c : f.columns) {
        c.buffer = {};
        c.indicators = {};
    }
    const int rowCount = int(f.columns.front().states.size());
    *rows = std::make_unique<QSqlQuery>(
        new FetchedRows(f.driver, f.record, std::move(f.columns), rowCount, f.precision, statement));
    return Outcome::Read;
}

} // namespace

Outcome readAll(QSqlQuery &query, std::unique_ptr<QSqlQuery> *rows, QSqlError *error)
{
    Fetch f;
    if (!bind(query, f))
        return Outcome::NotApplicable;
    return fetchIntoMemory(f, QString(), rows, error);
}

Outcome readAll(QSqlQuery &query, RowSink &sink, QSqlError *error)
{
    Fetch f;
    if (!bind(query, f))
        return Outcome::NotApplicable;
    sink.begin(f.record);
    return fetchAll(f, error, [&f, &sink] { return passBlock(f.columns, f.fetched, f.status, sink); });
}

namespace {

// The type Qt's ODBC driver gives a column of this SQL type (a TINYINT is unsigned for it).
QMetaType qtType(SQLSMALLINT sqlType, bool isSigned)
{
    switch (sqlType) {
    case SQL_DECIMAL:
    case SQL_NUMERIC:
    case SQL_REAL:
    case SQL_FLOAT:
    case SQL_DOUBLE:
        return QMetaType::fromType<double>();
    case SQL_SMALLINT:
        return isSigned ? QMetaType::fromType<short>() : QMetaType::fromType<ushort>();
    case SQL_INTEGER:
    case SQL_BIT:
        return isSigned ? QMetaType::fromType<int>() : QMetaType::fromType<uint>();
    case SQL_TINYINT:
        return QMetaType::fromType<uint>();
    case SQL_BIGINT:
        return isSigned ? QMetaType::fromType<qlonglong>() : QMetaType::fromType<qulonglong>();
    case SQL_DATE:
    case SQL_TYPE_DATE:
        return QMetaType::fromType<QDate>();
    case SQL_TIME:
    case SQL_TYPE_TIME:
        return QMetaType::fromType<QTime>();
    case SQL_TIMESTAMP:
    case SQL_TYPE_TIMESTAMP:
        return QMetaType::fromType<QDateTime>();
    case SQL_WCHAR:
    case SQL_WVARCHAR:
    case SQL_WLONGVARCHAR:
    case SQL_CHAR:
    case SQL_VARCHAR:
    case SQL_GUID:
    case SQL_LONGVARCHAR:
        return QMetaType::fromType<QString>();
    default:
        return QMetaType::fromType<QByteArray>();
    }
}

// Column `number` (from 1) of an executed statement as Qt's driver describes it: name, type,
// length, precision and whether it may be NULL.
bool describeColumn(SQLHANDLE statement, SQLUSMALLINT number, QSqlField *field)
{
    constexpr SQLSMALLINT kNameUnits = 512;
    SQLWCHAR name[kNameUnits + 1] = {};
    SQLSMALLINT nameLength = 0, sqlType = 0, decimals = 0, nullable = SQL_NULLABLE_UNKNOWN;
    SQLULEN size = 0;
    if (!SQL_SUCCEEDED(SQLDescribeColW(statement, number, name, kNameUnits, &nameLength, &sqlType, &size,
                                       &decimals, &nullable)))
        return false;
    SQLLEN unsignedFlag = SQL_FALSE;
    if (!SQL_SUCCEEDED(
            SQLColAttributeW(statement, number, SQL_DESC_UNSIGNED, nullptr, 0, nullptr, &unsignedFlag)))
        unsignedFlag = SQL_FALSE;
    nameLength = std::clamp<SQLSMALLINT>(nameLength, 0, kNameUnits);
    *field = QSqlField(QString::fromUtf16(reinterpret_cast<const char16_t *>(name), nameLength),
                       qtType(sqlType, unsignedFlag == SQL_FALSE));
    field->setSqlType(sqlType);
    field->setLength(size == 0 ? -1 : int(std::min<SQLULEN>(size, SQLULEN(INT_MAX))));
    field->setPrecision(decimals);
    field->setRequiredStatus(nullable == SQL_NO_NULLS   ? QSqlField::Required
                             : nullable == SQL_NULLABLE ? QSqlField::Optional
                                                        : QSqlField::Unknown);
    return true;
}

// The diagnostics of the statement and of its connection, worded as Qt's driver words a failed
// statement, so the gateway's checks (a lost connection, the operator's message) see the same.
QSqlError executeError(SQLHANDLE statement, SQLHANDLE connection)
{
    QStringList texts;
    QStringList codes;
    const auto collect = [&](SQLSMALLINT type, SQLHANDLE handle) {
        for (SQLSMALLINT record = 1;; ++record) {
            SQLWCHAR state[SQL_SQLSTATE_SIZE + 1] = {};
            SQLINTEGER native = 0;
            SQLWCHAR message[SQL_MAX_MESSAGE_LENGTH + 1] = {};
            SQLSMALLINT length = 0;
            if (!SQL_SUCCEEDED(SQLGetDiagRecW(type, handle, record, state, &native, message,
                                              SQL_MAX_MESSAGE_LENGTH, &length)))
                break;
            length = std::clamp<SQLSMALLINT>(length, 0, SQL_MAX_MESSAGE_LENGTH);
            texts.append(QString::fromUtf16(reinterpret_cast<const char16_t *>(message), length));
            codes.append(QString::number(native));
        }
    };
    collect(SQL_HANDLE_STMT, statement);
    collect(SQL_HANDLE_DBC, connection);
    return QSqlError(QStringLiteral("QODBC: Unable to execute statement"), texts.join(u' '),
                     QSqlError::StatementError, codes.join(u';'));
}

struct StatementHandle
{
    SQLHANDLE handle = nullptr;
    ~StatementHandle()
    {
        if (handle)
            SQLFreeHandle(SQL_HANDLE_STMT, handle);
    }
};

} // namespace

Outcome execute(const QSqlDatabase &database, const QString &statement, std::unique_ptr<QSqlQuery> *rows,
                QSqlError *error)
{
    const QSqlDriver *driver = database.driver();
    if (!driver || database.driverName() != QLatin1String("QODBC") || !database.isOpen() ||
        !driver->hasFeature(QSqlDriver::Unicode))
        return Outcome::NotApplicable;
    const SQLHANDLE connection = handleOf(driver->handle());
    if (!connection || !charDataIsUtf8(connection))
        return Outcome::NotApplicable;
    StatementHandle own;
    if (!SQL_SUCCEEDED(SQLAllocHandle(SQL_HANDLE_STMT, connection, &own.handle))) {
        own.handle = nullptr;
        return Outcome::NotApplicable;
    }

    // The statement goes as UTF-16, as Qt's driver sends it: the driver manager's conversion of
    // narrow text would not keep characters beyond the Basic Multilingual Plane.
    QString text = statement;
    const SQLRETURN executed =
        SQLExecDirectW(own.handle, reinterpret_cast<SQLWCHAR *>(text.data()), SQLINTEGER(text.size()));
    if (!SQL_SUCCEEDED(executed) && executed != SQL_NO_DATA) {
        if (error)
            *error = executeError(own.handle, connection);
        return Outcome::Failed;
    }
    SQLSMALLINT columnCount = 0;
    if (executed == SQL_NO_DATA || !SQL_SUCCEEDED(SQLNumResultCols(own.handle, &columnCount)))
        columnCount = 0;
    SQLLEN rowCount = -1;
    if (!SQL_SUCCEEDED(SQLRowCount(own.handle, &rowCount)))
        rowCount = -1;
    const QSql::NumericalPrecisionPolicy precision = driver->numericalPrecisionPolicy();
    if (columnCount <= 0) {
        // A statement without a result set: nothing to read, the count of rows it changed.
        *rows = std::make_unique<QSqlQuery>(new FetchedRows(driver, QSqlRecord(), {}, 0, precision, statement,
                                                            false,
                                                            int(std::clamp<SQLLEN>(rowCount, -1, INT_MAX))));
        return Outcome::Read;
    }

    Fetch f;
    f.statement = own.handle;
    f.driver = driver;
    f.precision = precision;
    for (SQLSMALLINT i = 1; i <= columnCount; ++i) {
        QSqlField field;
        if (!describeColumn(own.handle, SQLUSMALLINT(i), &field))
            return Outcome::ReadAgain;
        f.record.append(field);
    }
    if (!bindColumns(f, true, rowCount))
        return Outcome::ReadAgain;
    return fetchIntoMemory(f, statement, rows, error);
}

bool Row::isNull(int column) const
{
    return column < 0 || column >= m_count || nullAt(m_columns[column], m_index);
}

QVariant Row::value(int column) const
{
    if (column < 0 || column >= m_count)
        return {};
    Column &c = m_columns[column];
    const bool null = nullAt(c, m_index);
    switch (c.kind) {
    case Kind::DateTime:
        return null ? QVariant(QMetaType::fromType<QDateTime>()) : QVariant(stampAt(c, m_index));
    case Kind::Text:
    case Kind::Utf8Text:
        return null ? QVariant() : QVariant(textAt(c, m_index));
    case Kind::Bytes:
        return null ? QVariant(QMetaType::fromType<QByteArray>())
                    : QVariant(QByteArray(elementAt(c, m_index), qsizetype(c.indicators[size_t(m_index)])));
    default:
        return numericVariant(c.kind, null, numberAt(c, m_index));
    }
}

QString Row::text(int column) const
{
    if (column >= 0 && column < m_count) {
        Column &c = m_columns[column];
        if (c.kind == Kind::Text || c.kind == Kind::Utf8Text)
            return nullAt(c, m_index) ? QString() : textAt(c, m_index);
    }
    return value(column).toString();
}

int Row::integer(int column, bool *ok) const
{
    if (column >= 0 && column < m_count) {
        const Column &c = m_columns[column];
        if (c.kind == Kind::Int32 && !nullAt(c, m_index)) {
            if (ok)
                *ok = true;
            return int(numberAt(c, m_index));
        }
    }
    return value(column).toInt(ok);
}

QDateTime Row::dateTime(int column) const
{
    if (column >= 0 && column < m_count) {
        Column &c = m_columns[column];
        if (c.kind == Kind::DateTime)
            return nullAt(c, m_index) ? QDateTime() : stampAt(c, m_index);
    }
    return value(column).toDateTime();
}

} // namespace OdbcBlockFetch

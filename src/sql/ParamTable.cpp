/*
 * Reads, writes and deletes TARPARAM rows through the SQL gateway, building each statement as
 * lines in which name and variant are matched by keyComparison against UPPER of the column.
 * readParamText and departmentExists work on the shared qry1 and reset it afterwards; the other
 * routines take the caller's query and close it when done. Gateway failures arrive as SilentAbort
 * after the gateway has shown its own box: readParamText catches every error and shows a notice of
 * its own, the other routines let it pass.
 */
#include "sql/ParamTable.h"

#include "platform/TextCase.h"
#include "sql/EventGuard.h"
#include "sql/SilentAbort.h"
#include "sql/SqlLiterals.h"

#include <QCoreApplication>

#include <exception>

ParamTable::ParamTable(SqlGateway &gateway, SqlQuery &qry1) : m_gateway(gateway), m_qry1(qry1) {}

QString ParamTable::escaped(const QString &text, DatabaseType type)
{
    return sqlEscapedText(text, type);
}

// Two upper-cased forms are compared: for "Kühlung" a-z only gives "KüHLUNG" and full gives
// "KÜHLUNG", so they differ and the IN list carries both; for "Print" both give "PRINT" and the
// plain equality is used. Each form is escaped for the database type.
QString ParamTable::keyComparison(const QString &key, DatabaseType type)
{
    const QString ascii = TextCase::toUpperAscii(key);
    const QString full = TextCase::toUpperFull(key);
    if (ascii == full)
        return QStringLiteral(" = '") + escaped(ascii, type) + QStringLiteral("'");
    return QStringLiteral(" IN ('") + escaped(ascii, type) + QStringLiteral("','") + escaped(full, type) +
           QStringLiteral("')");
}

namespace {

// readParamText's own spelling of the comparison: "='KEY'" without blanks.
QString compactKeyComparison(const QString &key, DatabaseType type)
{
    // Turns " = 'PRINT'" into "='PRINT'"; the IN form is returned unchanged, with its leading
    // blank.
    QString comparison = ParamTable::keyComparison(key, type);
    if (comparison.startsWith(QStringLiteral(" = ")))
        return u'=' + comparison.mid(3);
    return comparison;
}

} // namespace

QString ParamTable::quoted(const QString &text) const
{
    return escaped(text, m_gateway.databaseType());
}

void ParamTable::letMessagesThrough() const
{
    QCoreApplication::processEvents();
}

void ParamTable::reportReadError(const QString &name, const QString &variant, const QString &errorText) const
{
    Dialogs &dialogs = m_gateway.dialogs();
    dialogs.questionSound();
    dialogs.notice(MessageKind::Information,
                   QStringLiteral("Beim Lesen des Text1-Parameters + \"") + name + QStringLiteral("/") +
                       variant + QStringLiteral("\" ist ein Fehler aufgetreten!\r\n") + errorText);
}

QString ParamTable::readParamText(const QString &name, const QString &variant, const QString &defaultValue)
{
    QString result;
    const DatabaseType type = m_gateway.databaseType();
    // Every error of resetting, building or opening is caught below, reported once with name and
    // variant, and turns into empty text rather than the default.
    try {
        m_gateway.resetQuery(m_qry1);
        m_qry1.addLine(QStringLiteral("SELECT PARAMNAME,PARAMVARIANTE,PARAMTEXT1 FROM ~TARPARAM"));
        m_qry1.addLine(QStringLiteral("where UPPER(PARAMNAME)") + compactKeyComparison(name, type));
        m_qry1.addLine(QStringLiteral("and UPPER(PARAMVARIANTE)") + compactKeyComparison(variant, type));
        m_gateway.openQuery(m_qry1);
        // No matching row gives the caller's default; otherwise PARAMTEXT1 of the current row,
        // untrimmed.
        if (m_qry1.eof())
            result = defaultValue;
        else
            result = m_qry1.value(QStringLiteral("PARAMTEXT1")).toString();
    } catch (const SilentAbort &) {
        reportReadError(name, variant, SilentAbort::abortText());
        result.clear();
    } catch (const std::exception &error) {
        reportReadError(name, variant, QString::fromUtf8(error.what()));
        result.clear();
    } catch (...) {
        reportReadError(name, variant, EventGuard::unknownErrorText());
        result.clear();
    }
    // Runs on every path, also after a caught error, so qry1 is left closed and without lines for
    // its next user.
    m_gateway.resetQuery(m_qry1);
    return result;
}

void ParamTable::writeParam(SqlQuery &query, const QString &name, const QString &variant,
                            const QString &value, const QString &description)
{
    // Both comparisons are built once and used by the SELECT and, for an existing row, by the
    // UPDATE, so both address the same row.
    const QString nameKey = keyComparison(name, m_gateway.databaseType());
    const QString variantKey = keyComparison(variant, m_gateway.databaseType());

    letMessagesThrough();
    const bool opened =
        m_gateway.openQueryLines(query, {QStringLiteral("SELECT PARAMNAME FROM ~TARPARAM"),
                                         QStringLiteral("WHERE UPPER(PARAMNAME)") + nameKey,
                                         QStringLiteral("AND UPPER(PARAMVARIANTE)") + variantKey});
    // openQueryLines returns false only when the query was open and the connection is down; then
    // nothing is written and the query is just closed below.
    if (opened) {
        if (query.eof()) {
            letMessagesThrough();
            query.close();
            letMessagesThrough();
            // Name and variant are inserted as passed, not upper-cased; later lookups still find
            // them through UPPER(column).
            QStringList lines{QStringLiteral("INSERT INTO ~TARPARAM")};
            if (description.isEmpty())
                lines << QStringLiteral("(PARAMNAME, PARAMVARIANTE, PARAMTEXT1)");
            else
                lines << QStringLiteral("(PARAMNAME, PARAMVARIANTE, PARAMTEXT1, BESCHREIBUNG)");
            lines << QStringLiteral("VALUES") << QStringLiteral("('") + quoted(name) + QStringLiteral("',")
                  << QStringLiteral("'") + quoted(variant) + QStringLiteral("',");
            if (description.isEmpty()) {
                lines << QStringLiteral("'") + quoted(value) + QStringLiteral("')");
            } else {
                lines << QStringLiteral("'") + quoted(value) + QStringLiteral("',")
                      << QStringLiteral("'") + quoted(description) + QStringLiteral("')");
            }
            m_gateway.execQueryLines(query, lines);
        } else {
            // The UPDATE reuses the WHERE comparisons, so it passes the gateway's missing-WHERE
            // check, and it leaves BESCHREIBUNG untouched when the description is empty.
            QStringList lines{QStringLiteral("UPDATE ~TARPARAM"),
                              QStringLiteral("SET PARAMTEXT1 = '") + quoted(value) + QStringLiteral("'")};
            if (!description.isEmpty())
                lines << QStringLiteral(", BESCHREIBUNG = '") + quoted(description) + QStringLiteral("'");
            lines << QStringLiteral("WHERE UPPER(PARAMNAME)") + nameKey
                  << QStringLiteral("AND UPPER(PARAMVARIANTE)") + variantKey;
            m_gateway.execQueryLines(query, lines);
        }
    }
    letMessagesThrough();
    query.close();
    letMessagesThrough();
}

QString ParamTable::readParamColumn(SqlQuery &query, const QString &name, const QString &variant,
                                    const QString &column)
{
    QString result;
    const bool opened = m_gateway.openQueryLines(
        query,
        {QStringLiteral("SELECT ") + column + QStringLiteral(" FROM ~TARPARAM"),
         QStringLiteral("WHERE UPPER(PARAMNAME)") + keyComparison(name, m_gateway.databaseType()),
         QStringLiteral("AND UPPER(PARAMVARIANTE)") + keyComparison(variant, m_gateway.databaseType())});
    // A false return (query open, connection down) leaves the query as it is and gives empty text.
    if (!opened)
        return result;
    // No row or a null value gives empty text; otherwise the value is passed through
    // TextCase::trimControls.
    if (!query.eof() && !query.isNull(column))
        result = TextCase::trimControls(query.value(column).toString());
    query.close();
    return result;
}

void ParamTable::deleteParam(SqlQuery &query, const QString &name, const QString &variant)
{
    letMessagesThrough();
    // A blank name or variant sends no DELETE at all, but the query is still closed below.
    if (!TextCase::isBlank(name) && !TextCase::isBlank(variant)) {
        m_gateway.execQueryLines(
            query,
            {QStringLiteral("DELETE FROM ~TARPARAM"),
             QStringLiteral("WHERE UPPER(PARAMNAME)") + keyComparison(name, m_gateway.databaseType()),
             QStringLiteral("AND UPPER(PARAMVARIANTE)") + keyComparison(variant, m_gateway.databaseType())});
    }
    letMessagesThrough();
    query.close();
    letMessagesThrough();
}

bool ParamTable::departmentExists(const QString &department)
{
    bool exists = false;
    try {
        // Compared case-sensitively with the trimmed PARAMTEXT1: a row holding "kühlung" for
        // department "Kühlung" is found by the case-insensitive WHERE yet gives false.
        exists = readParamColumn(m_qry1, QStringLiteral("PrintAbt"), department,
                                 QStringLiteral("PARAMTEXT1")) == department;
    } catch (...) {
        m_gateway.resetQuery(m_qry1);
        throw;
    }
    m_gateway.resetQuery(m_qry1);
    return exists;
}

QString ParamTable::boolToParamText(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}

// "True" gives true, "" gives defaultValue, and any other text, "true" or "1" included, gives
// false.
bool ParamTable::paramTextToBool(const QString &text, bool defaultValue)
{
    if (text.isEmpty())
        return defaultValue;
    return text == QStringLiteral("True");
}

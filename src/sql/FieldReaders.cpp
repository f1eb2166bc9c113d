/*
 * Converts one column of the current query row into an integer or into trimmed text, and treats a
 * null column or a value that cannot be converted as a failure. Integers go through toInt, which
 * accepts integral types within int range, finite whole doubles, and text holding an integer or a
 * whole decimal. fieldAsIntegerOrZero and fieldAsText are built on fieldAsInteger and
 * fieldAsTrimmedText, so they share the same failure rules.
 */
#include "sql/FieldReaders.h"

#include "platform/TextCase.h"

#include <QMetaType>
#include <QRegularExpression>

#include <cmath>
#include <limits>

namespace {

bool toInt(const QVariant &value, int &result)
{
    // Integral types are first widened to 64 bits, so a value above int range fails instead of
    // wrapping; for example, 3000000000 returns false.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::Long:
    case QMetaType::ULong:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Char:
    case QMetaType::SChar:
    case QMetaType::UChar: {
        bool ok = false;
        const qlonglong n = value.toLongLong(&ok);
        if (!ok || n < std::numeric_limits<int>::min() || n > std::numeric_limits<int>::max())
            return false;
        result = static_cast<int>(n);
        return true;
    }
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // A double such as 12.5 fails the floor test, and NaN or infinity fails isfinite, so only
        // whole values within int range are cast; 42.0 gives 42.
        if (!std::isfinite(d) || d != std::floor(d) || d < std::numeric_limits<int>::min() ||
            d > std::numeric_limits<int>::max())
            return false;
        result = static_cast<int>(d);
        return true;
    }
    default:
        break;
    }
    // Text (also how some drivers deliver numbers and decimals): an integer, blanks allowed around.
    const QString text = TextCase::trimControls(value.toString());
    bool ok = false;
    const int n = text.toInt(&ok);
    if (ok) {
        result = n;
        return true;
    }
    // A decimal that is a whole number ("12.000" from a DECIMAL column).
    static const QRegularExpression wholeDecimal(QStringLiteral("^([+-]?\\d+)\\.0*$"));
    // "12.000" failed text.toInt, so this match captures "12" and gives 12; "12.5" does not match
    // and fails.
    const QRegularExpressionMatch match = wholeDecimal.match(text);
    if (match.hasMatch()) {
        const int whole = match.captured(1).toInt(&ok);
        if (ok) {
            result = whole;
            return true;
        }
    }
    return false;
}

} // namespace

bool fieldAsInteger(const SqlQuery &query, const QString &field, int &value, bool zeroOnFailure)
{
    int result = 0;
    // A null column is a failure even when its variant could convert to something.
    if (!query.isNull(field) && toInt(query.value(field), result)) {
        value = result;
        return true;
    }
    // Without zeroOnFailure the caller's value is left as it was, so a default set beforehand
    // survives a null or unreadable column.
    if (zeroOnFailure)
        value = 0;
    return false;
}

int fieldAsIntegerOrZero(const SqlQuery &query, const QString &field)
{
    int value = 0;
    fieldAsInteger(query, field, value, true);
    return value;
}

bool fieldAsText(const SqlQuery &query, const QString &field, QString &text)
{
    text = fieldAsTrimmedText(query, field);
    // A column holding only blanks or control characters trims to empty and counts as a failure,
    // the same as null.
    return !text.isEmpty();
}

QString fieldAsTrimmedText(const SqlQuery &query, const QString &field)
{
    if (query.isNull(field))
        return QString();
    return TextCase::trimControls(query.value(field).toString());
}

#pragma once

#include <QChar>
#include <QString>

// Number and boolean texts of the .fr3 vocabulary. Numbers are read with either decimal
// separator (files follow the writer's locale) and written in plain notation, never with an
// exponent, with the shortest digits that read back to the same value.
namespace Fr3Text {
double toNumber(const QString &text, bool *ok);
QString fromNumber(double value, QChar decimalSeparator);
bool toBool(const QString &text, bool *ok);
inline QString fromBool(bool value)
{
    return value ? QStringLiteral("True") : QStringLiteral("False");
}
} // namespace Fr3Text

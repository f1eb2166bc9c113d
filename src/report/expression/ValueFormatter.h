#pragma once

#include <QDateTime>
#include <QString>
#include <QVariant>

// Turns values into the texts templates print. Defaults follow German conventions (decimal
// comma, dates as dd.MM.yyyy); explicit formats use the template vocabulary of the Windows
// report world: "%2.2f"-style format specifiers, number masks such as "#,##0.00" and date masks
// such as "dd/mm/yyyy" ("/" is the date separator, "nn" minutes).
class ValueFormatter
{
public:
    // Text of a value without a format: whole numbers plainly, other numbers with a decimal comma
    // and up to 15 significant digits, dates without a time part as dates.
    static QString display(const QVariant &value);

    // Applies a format of kind 'n' (number), 'd' (date/time) or 'b' (boolean texts "no,yes").
    // `decimalSeparator` overrides the comma when given. Values that do not fit the kind are
    // shown with `display`.
    static QString format(const QVariant &value, QChar kind, const QString &format,
                          const QString &decimalSeparator = QString());

    static QString formatFloat(const QString &mask, double value, QChar decimalSeparator = QLatin1Char(','));
    static QString formatSpecifier(const QString &spec, const QVariant &value,
                                   QChar decimalSeparator = QLatin1Char(','));
    static QString formatDateTime(const QString &mask, const QDateTime &value);

    // Conversions used by expressions. Texts are read with either decimal separator.
    static double toNumber(const QVariant &value, bool *ok = nullptr);
    static bool isNumber(const QVariant &value);
    static bool toDateTime(const QVariant &value, QDateTime &result);
};

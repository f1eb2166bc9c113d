/*
 * Converts report values into printed text and reads numbers and dates back out of variants.
 * `display` gives the text without a format, and `format` dispatches by kind: number masks go to
 * `formatFloat`, '%' specifiers to `formatSpecifier`, and date masks to `formatDateTime`. Whenever
 * a value does not fit the requested kind, `format` falls back to `display`. `toNumber` and
 * `toDateTime` are the shared conversions used here and by expressions. The anonymous helpers
 * split fixed-point numbers, group thousands and cap widths a template asks for; their only shared
 * state is a German locale built once on first use.
 */
#include "report/expression/ValueFormatter.h"

#include <QLocale>
#include <QRegularExpression>

#include <algorithm>
#include <cmath>

namespace {

// Built once as a function-local static and used only for day and month names in date masks.
const QLocale &german()
{
    static const QLocale locale(QLocale::German, QLocale::Germany);
    return locale;
}

// Inserts the separator before each group of three digits counted from the right, never before the
// first digit; "1234567" with '.' gives "1.234.567" and "123" stays as it is. Expects bare digits
// with no sign.
QString groupThousands(const QString &digits, QChar separator)
{
    QString out;
    const qsizetype n = digits.size();
    for (qsizetype i = 0; i < n; ++i) {
        if (i > 0 && (n - i) % 3 == 0)
            out += separator;
        out += digits.at(i);
    }
    return out;
}

// Fixed notation with `decimals` places, split into integer digits and fraction digits.
void fixedParts(double value, int decimals, QString &integer, QString &fraction)
{
    // The absolute value is formatted, so callers decide about the minus sign; a negative
    // `decimals` is clamped to 0. For example, -3.456 with 2 gives integer "3" and fraction "46",
    // and with 0 there is no dot, so the fraction stays empty.
    const QString text = QString::number(std::abs(value), 'f', std::clamp(decimals, 0, 30));
    const qsizetype dot = text.indexOf(QLatin1Char('.'));
    integer = dot < 0 ? text : text.left(dot);
    fraction = dot < 0 ? QString() : text.mid(dot + 1);
}

// Widths and precisions of format specifiers are capped: a template asking for "%2000000000d"
// gets a wide field, not a text of two billion blanks. No printed number needs more.
constexpr int maxFormatWidth = 1000;
constexpr int maxFormatPrecision = 30;

int cappedFormatNumber(const QString &digits, int cap)
{
    // More digits than an int holds are beyond the cap as well (toInt would give 0).
    if (digits.size() > 9)
        return cap;
    // An empty capture gives toInt 0, so a specifier without a width or precision asks for no
    // padding.
    return std::min(digits.toInt(), cap);
}

QString thousandsFor(QChar decimalSeparator)
{
    // The thousands separator is the opposite of the decimal one: a comma gives '.', and any other
    // character gives ','.
    return decimalSeparator == QLatin1Char(',') ? QStringLiteral(".") : QStringLiteral(",");
}

} // namespace

bool ValueFormatter::isNumber(const QVariant &value)
{
    // Only these built-in numeric types count; Bool and texts holding digits are not numbers here,
    // so callers handle them on their own paths.
    switch (value.typeId()) {
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
    case QMetaType::Float:
    case QMetaType::Short:
    case QMetaType::UShort:
    case QMetaType::Long:
    case QMetaType::ULong:
        return true;
    default:
        return false;
    }
}

double ValueFormatter::toNumber(const QVariant &value, bool *ok)
{
    bool good = true;
    double result = 0.0;
    // Invalid, null and blank-text values read as 0 with `ok` left true, so an empty field counts
    // as zero and not as an error.
    if (!value.isValid() || value.isNull()) {
        result = 0.0;
    } else if (isNumber(value) || value.typeId() == QMetaType::Bool) {
        result = value.toDouble();
    } else if (value.typeId() == QMetaType::QString) {
        QString t = value.toString().trimmed();
        if (t.isEmpty()) {
            result = 0.0;
        } else {
            if (t.contains(QLatin1Char(',')) && !t.contains(QLatin1Char('.')))
                t.replace(QLatin1Char(','), QLatin1Char('.'));
            result = t.toDouble(&good);
        }
    } else {
        result = value.toDouble(&good);
    }
    if (ok)
        *ok = good;
    // On a failed conversion the result is 0 and `*ok` is false; callers such as `format` then
    // fall back to `display`.
    return good ? result : 0.0;
}

bool ValueFormatter::toDateTime(const QVariant &value, QDateTime &result)
{
    // A QDate becomes midnight of that day, and a QTime is placed on the 30 December 1899 origin
    // so that it combines with day numbers.
    switch (value.typeId()) {
    case QMetaType::QDateTime:
        result = value.toDateTime();
        return result.isValid();
    case QMetaType::QDate:
        result = QDateTime(value.toDate(), QTime(0, 0));
        return result.isValid();
    case QMetaType::QTime:
        result = QDateTime(QDate(1899, 12, 30), value.toTime());
        return true;
    case QMetaType::QString: {
        const QString t = value.toString().trimmed();
        // The patterns are tried in order and the first valid parse wins; a text matching none
        // returns false, with `result` holding the last, invalid attempt.
        for (const char *f : {"yyyy-MM-dd HH:mm:ss", "yyyy-MM-ddTHH:mm:ss", "yyyy-MM-dd HH:mm:ss.zzz",
                              "yyyy-MM-dd", "dd.MM.yyyy HH:mm:ss", "dd.MM.yyyy HH:mm", "dd.MM.yyyy"}) {
            result = QDateTime::fromString(t, QLatin1String(f));
            if (result.isValid())
                return true;
        }
        return false;
    }
    default:
        if (isNumber(value)) {
            // A day number counted from 30 December 1899, the Windows date origin.
            const double msecs = std::round(value.toDouble() * 86400000.0);
            // The negated test also rejects NaN and keeps the millisecond count inside qint64
            // before the cast.
            if (!(std::abs(msecs) < 9.0e18))
                return false;
            result = QDateTime(QDate(1899, 12, 30), QTime(0, 0)).addMSecs(qint64(msecs));
            return result.isValid();
        }
        return false;
    }
}

QString ValueFormatter::display(const QVariant &value)
{
    if (!value.isValid() || value.isNull())
        return QString();
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? QStringLiteral("True") : QStringLiteral("False");
    case QMetaType::Double:
    case QMetaType::Float: {
        const double d = value.toDouble();
        // Infinity and NaN print as empty text rather than as Qt's "inf" or "nan".
        if (!std::isfinite(d))
            return QString();
        QString t = QString::number(d, 'g', 15);
        // When 'g' would use an exponent, fixed notation with trailing zeros trimmed is used
        // instead, so 1e20 prints all of its digits rather than "1e+20"; values such as 0.1 keep
        // the 'g' text and become "0,1".
        if (t.contains(QLatin1Char('e'))) {
            t = QString::number(d, 'f', 15);
            while (t.contains(QLatin1Char('.')) &&
                   (t.endsWith(QLatin1Char('0')) || t.endsWith(QLatin1Char('.'))))
                t.chop(1);
        }
        t.replace(QLatin1Char('.'), QLatin1Char(','));
        return t;
    }
    case QMetaType::QDate:
        return value.toDate().toString(QStringLiteral("dd.MM.yyyy"));
    case QMetaType::QTime:
        return value.toTime().toString(QStringLiteral("HH:mm:ss"));
    case QMetaType::QDateTime: {
        const QDateTime dt = value.toDateTime();
        // Midnight is treated as "no time part", so a value that really is 00:00:00 also prints as
        // a date only.
        if (dt.time() == QTime(0, 0))
            return dt.date().toString(QStringLiteral("dd.MM.yyyy"));
        return dt.toString(QStringLiteral("dd.MM.yyyy HH:mm:ss"));
    }
    case QMetaType::QByteArray:
        return QString::fromUtf8(value.toByteArray());
    default:
        return value.toString();
    }
}

QString ValueFormatter::format(const QVariant &value, QChar kind, const QString &format,
                               const QString &decimalSeparator)
{
    if (!value.isValid() || value.isNull())
        return QString();
    // Only the first character of `decimalSeparator` is used; an empty one keeps the comma.
    const QChar separator = decimalSeparator.isEmpty() ? QLatin1Char(',') : decimalSeparator.at(0);
    // The kind is compared in lower case, so 'N', 'D' and 'B' work as well.
    switch (kind.toLower().unicode()) {
    case 'n': {
        bool ok = false;
        const double d = toNumber(value, &ok);
        if (!ok)
            return display(value);
        // The original variant is passed on, so a 64-bit whole number keeps its exact digits there
        // instead of going through the double `d`.
        if (format.contains(QLatin1Char('%')))
            return formatSpecifier(format, value, separator);
        return formatFloat(format, d, separator);
    }
    case 'd': {
        QDateTime dt;
        if (!toDateTime(value, dt))
            return display(value);
        return formatDateTime(format, dt);
    }
    case 'b': {
        // The first text is for false and the second for true: "Nein,Ja" prints 0 as "Nein". Texts
        // after the second are ignored, and fewer than two fall back to `display`.
        const QStringList texts = format.split(QLatin1Char(','));
        bool truth = false;
        if (value.typeId() == QMetaType::Bool)
            truth = value.toBool();
        else if (isNumber(value))
            truth = value.toDouble() != 0.0;
        else
            truth = value.toString().compare(QLatin1String("True"), Qt::CaseInsensitive) == 0;
        if (texts.size() < 2)
            return display(value);
        return truth ? texts.at(1) : texts.at(0);
    }
    default:
        return display(value);
    }
}

QString ValueFormatter::formatFloat(const QString &mask, double value, QChar decimalSeparator)
{
    // The mask is split on ';' outside quotes into positive, negative and zero sections, and one
    // of them is chosen before the digit placeholders are scanned.
    if (mask.isEmpty())
        return display(value);
    // Sections: positive;negative;zero.
    QStringList sections;
    {
        QString current;
        QChar quote;
        for (QChar c : mask) {
            if (!quote.isNull()) {
                if (c == quote)
                    quote = QChar();
                current += c;
            } else if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
                quote = c;
                current += c;
            } else if (c == QLatin1Char(';')) {
                sections << current;
                current.clear();
            } else {
                current += c;
            }
        }
        sections << current;
    }
    QString section = sections.at(0);
    bool addMinus = value < 0;
    // A non-empty negative section replaces the automatic minus sign, so the section's own text
    // must show the sign if one is wanted.
    if (value < 0 && sections.size() >= 2 && !sections.at(1).isEmpty()) {
        section = sections.at(1);
        addMinus = false;
    }
    // The zero section applies only to an exact 0.0, not to a value that merely rounds to zero.
    if (value == 0.0 && sections.size() >= 3 && !sections.at(2).isEmpty())
        section = sections.at(2);

    QString prefix, suffix;
    int intZeros = 0, fracZeros = 0, fracHashes = 0;
    bool grouping = false, seenPoint = false, seenDigit = false, afterDigits = false;
    QChar quote;
    // Literal text before the first placeholder becomes the prefix and text after it the suffix.
    // Once literal text has followed the digits, later '0', '#', '.' and ',' are dropped or taken
    // literally. A '#' in the integer part adds nothing, and a ',' anywhere among the digits turns
    // on grouping.
    for (QChar c : section) {
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            else
                (afterDigits ? suffix : prefix) += c;
            continue;
        }
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            quote = c;
            if (seenDigit)
                afterDigits = true;
            continue;
        }
        if (c == QLatin1Char('0') || c == QLatin1Char('#')) {
            if (afterDigits)
                continue;
            seenDigit = true;
            if (seenPoint)
                (c == QLatin1Char('0') ? fracZeros : fracHashes)++;
            else if (c == QLatin1Char('0'))
                ++intZeros;
        } else if (c == QLatin1Char('.') && !afterDigits) {
            seenPoint = true;
        } else if (c == QLatin1Char(',') && !afterDigits) {
            grouping = true;
        } else {
            if (seenDigit)
                afterDigits = true;
            (afterDigits ? suffix : prefix) += c;
        }
    }
    // A section without '0' or '#' prints only its literal text and not the value.
    if (!seenDigit)
        return prefix + suffix;
    QString integerPart, fractionPart;
    // The value is rounded to all fraction places, and then trailing zeros are dropped down to the
    // count of '0's. With "0.0#", 1.5 gives "1.50", which is trimmed to "1,5", while 1.25 stays
    // "1,25".
    fixedParts(value, fracZeros + fracHashes, integerPart, fractionPart);
    while (fractionPart.size() > fracZeros && fractionPart.endsWith(QLatin1Char('0')))
        fractionPart.chop(1);
    // The lone "0" is dropped when the integer part has no '0', so "#.00" prints 0.5 as ",50".
    if (integerPart == QLatin1String("0") && intZeros == 0)
        integerPart.clear();
    // Leading zeros in one go and no more than a field may be wide: a mask of a million zeros
    // would otherwise be prepended a character at a time.
    integerPart = integerPart.rightJustified(std::min(intZeros, maxFormatWidth), QLatin1Char('0'));
    if (grouping)
        integerPart = groupThousands(integerPart, thousandsFor(decimalSeparator).at(0));
    // A minus sign is suppressed when every printed digit is zero: -0.001 with "0.00" prints
    // "0,00", not "-0,00".
    const bool roundsToZero =
        !QString(integerPart + fractionPart).contains(QRegularExpression(QStringLiteral("[1-9]")));
    QString out = prefix;
    if (addMinus && !roundsToZero)
        out += QLatin1Char('-');
    out += integerPart;
    if (!fractionPart.isEmpty())
        out += decimalSeparator + fractionPart;
    return out + suffix;
}

// Only the first specifier in `spec` is replaced, and the text around it is kept. For example,
// "%8.2f" with 1234.5 gives "1234,50", padded on the left to " 1234,50"; a spec without a
// specifier comes back unchanged.
QString ValueFormatter::formatSpecifier(const QString &spec, const QVariant &value, QChar decimalSeparator)
{
    // %[-][width][.precision]type, with literal text around it; "%2,2f" is written on systems
    // with a decimal comma and means the same as "%2.2f".
    static const QRegularExpression re(QStringLiteral("%(-?)(\\d*)(?:[.,](\\d+))?([dDfFnNmMgGeExXsS])"));
    const auto match = re.match(spec);
    if (!match.hasMatch())
        return spec;
    const bool leftAlign = !match.captured(1).isEmpty();
    const int width = cappedFormatNumber(match.captured(2), maxFormatWidth);
    const bool hasPrecision = !match.captured(3).isEmpty();
    const int precision = cappedFormatNumber(match.captured(3), maxFormatPrecision);
    const QChar type = match.captured(4).at(0).toLower();
    const QString thousands = thousandsFor(decimalSeparator);
    bool ok = false;
    // A value that toNumber cannot read gives `d` = 0, so the numeric types print it as zero.
    const double d = toNumber(value, &ok);
    QString body;
    switch (type.unicode()) {
    case 'd': {
        // Whole numbers print exactly (a double would round those beyond 2^53); others are
        // rounded, and those beyond 64 bits print in fixed notation without decimals.
        bool negative = false;
        QString digits;
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int ||
            value.typeId() == QMetaType::Short || value.typeId() == QMetaType::Long) {
            const qlonglong n = value.toLongLong();
            negative = n < 0;
            // The negation is done in unsigned arithmetic, so the smallest 64-bit value gets its
            // digits without a signed overflow.
            digits = QString::number(qulonglong(negative ? 0 - qulonglong(n) : qulonglong(n)));
        } else {
            const double whole = std::round(d);
            negative = whole < 0;
            digits = std::isfinite(whole) ? QString::number(std::abs(whole), 'f', 0) : QString();
        }
        // For 'd' the precision is a minimum digit count placed after the sign: "%.5d" with -42
        // gives "-00042".
        if (hasPrecision && digits.size() < precision)
            digits = digits.rightJustified(precision, QLatin1Char('0'));
        body = (negative ? QStringLiteral("-") : QString()) + digits;
        break;
    }
    case 'f':
    case 'n':
    case 'm': {
        QString integer, fraction;
        // Without a precision, two decimals are printed. 'n' and 'm' group thousands with the
        // separator opposite the decimal one, and 'm' appends a currency suffix after the number.
        fixedParts(d, hasPrecision ? precision : 2, integer, fraction);
        if (type != QLatin1Char('f'))
            integer = groupThousands(integer, thousands.at(0));
        body = integer + (fraction.isEmpty() ? QString() : decimalSeparator + fraction);
        // As in `formatFloat`, a minus sign is added only when a non-zero digit survives rounding.
        if (d < 0 && body.contains(QRegularExpression(QStringLiteral("[1-9]"))))
            body.prepend(QLatin1Char('-'));
        if (type == QLatin1Char('m'))
            body += QStringLiteral(" €");
        break;
    }
    case 'g':
        // A precision of 0 is treated as missing here, because 'g' needs at least one significant
        // digit; 15 is then used.
        body = QString::number(d, 'g', hasPrecision && precision > 0 ? precision : 15);
        body.replace(QLatin1Char('.'), decimalSeparator);
        break;
    case 'e':
        body = QString::number(d, 'E', hasPrecision ? precision : 15);
        body.replace(QLatin1Char('.'), decimalSeparator);
        break;
    case 'x': {
        const double whole = std::round(d);
        // Int and LongLong values print their exact hex digits; others are rounded, and those too
        // large for qlonglong fall back to `display`.
        if (value.typeId() == QMetaType::LongLong || value.typeId() == QMetaType::Int)
            body = QString::number(value.toLongLong(), 16).toUpper();
        else if (std::abs(whole) < 9.0e18)
            body = QString::number(qlonglong(whole), 16).toUpper();
        else
            body = display(value);
        break;
    }
    default:
        body = display(value);
        break;
    }
    // The width only pads, with spaces, on the right when '-' was given; a longer body is never
    // cut.
    if (body.size() < width)
        body = leftAlign ? body.leftJustified(width) : body.rightJustified(width);
    return spec.left(match.capturedStart()) + body + spec.mid(match.capturedEnd());
}

// Walks the mask left to right. Quoted text is copied literally, and an unterminated quote runs to
// the end. "am/pm" and "a/p" are matched case-insensitively before single letters. Every other
// character forms a run of equal letters, ignoring case, whose length chooses the form, so "dd" is
// a padded day and "dddd" the German weekday name.
QString ValueFormatter::formatDateTime(const QString &mask, const QDateTime &value)
{
    if (mask.isEmpty())
        return display(value);
    const QDate date = value.date();
    const QTime time = value.time();
    QString out;
    // Set after an hour token so that a following "m" or "mm" prints minutes; it survives ':' and
    // ' ', so "hh:mm" gives minutes while "dd/mm" gives the month.
    bool lastWasHour = false;
    qsizetype i = 0;
    const qsizetype n = mask.size();
    while (i < n) {
        const QChar c = mask.at(i);
        if (c == QLatin1Char('"') || c == QLatin1Char('\'')) {
            const qsizetype end = mask.indexOf(c, i + 1);
            out += mask.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            continue;
        }
        if (mask.mid(i, 5).compare(QLatin1String("am/pm"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("am") : QStringLiteral("pm");
            i += 5;
            continue;
        }
        if (mask.mid(i, 3).compare(QLatin1String("a/p"), Qt::CaseInsensitive) == 0) {
            out += time.hour() < 12 ? QStringLiteral("a") : QStringLiteral("p");
            i += 3;
            continue;
        }
        const QChar lower = c.toLower();
        qsizetype run = 1;
        while (i + run < n && mask.at(i + run).toLower() == lower)
            ++run;
        switch (lower.unicode()) {
        case 'd':
            if (run == 1)
                out += QString::number(date.day());
            else if (run == 2)
                out += QStringLiteral("%1").arg(date.day(), 2, 10, QLatin1Char('0'));
            else if (run == 3)
                out += german().dayName(date.dayOfWeek(), QLocale::ShortFormat);
            else if (run == 4)
                out += german().dayName(date.dayOfWeek(), QLocale::LongFormat);
            else if (run == 5)
                out += date.toString(QStringLiteral("dd.MM.yyyy"));
            else
                out += german().toString(date, QLocale::LongFormat);
            lastWasHour = false;
            break;
        case 'm':
            // Only runs of one or two letters become minutes; "mmm" after an hour still prints the
            // month name.
            if (lastWasHour && run <= 2) {
                out += run == 1 ? QString::number(time.minute())
                                : QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
            } else if (run == 1) {
                out += QString::number(date.month());
            } else if (run == 2) {
                out += QStringLiteral("%1").arg(date.month(), 2, 10, QLatin1Char('0'));
            } else if (run == 3) {
                out += german().monthName(date.month(), QLocale::ShortFormat);
            } else {
                out += german().monthName(date.month(), QLocale::LongFormat);
            }
            lastWasHour = false;
            break;
        case 'y':
            // One or two letters print the year modulo 100, padded to two digits; three or more
            // print the full year.
            out += run <= 2 ? QStringLiteral("%1").arg(date.year() % 100, 2, 10, QLatin1Char('0'))
                            : QString::number(date.year());
            lastWasHour = false;
            break;
        case 'h':
            out += run == 1 ? QString::number(time.hour())
                            : QStringLiteral("%1").arg(time.hour(), 2, 10, QLatin1Char('0'));
            lastWasHour = true;
            break;
        case 'n':
            out += run == 1 ? QString::number(time.minute())
                            : QStringLiteral("%1").arg(time.minute(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
            break;
        case 's':
            out += run == 1 ? QString::number(time.second())
                            : QStringLiteral("%1").arg(time.second(), 2, 10, QLatin1Char('0'));
            lastWasHour = false;
            break;
        case 'z':
            out += run >= 3 ? QStringLiteral("%1").arg(time.msec(), 3, 10, QLatin1Char('0'))
                            : QString::number(time.msec());
            break;
        case 'c':
            out += display(value);
            break;
        case 't':
            out += time.toString(run == 1 ? QStringLiteral("HH:mm") : QStringLiteral("HH:mm:ss"));
            break;
        case '/':
            // Each '/' becomes a dot, so "dd/mm/yyyy" prints in the German dd.MM.yyyy form.
            out += QString(run, QLatin1Char('.'));
            break;
        default:
            // Any other character, such as ':' or '-', is copied as a whole run.
            out += mask.mid(i, run);
            // A separator between hour and minutes keeps "hh:mm" meaning minutes.
            if (c != QLatin1Char(':') && c != QLatin1Char(' '))
                lastWasHour = false;
            break;
        }
        i += run;
    }
    return out;
}

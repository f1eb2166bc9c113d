#include "report/fr3/Fr3Text.h"

#include <QLocale>

#include <cmath>

double Fr3Text::toNumber(const QString &text, bool *ok)
{
    QString t = text.trimmed();
    t.replace(QLatin1Char(','), QLatin1Char('.'));
    bool good = false;
    double v = t.toDouble(&good);
    if (!good || !std::isfinite(v)) {
        *ok = false;
        return 0.0;
    }
    *ok = true;
    return v;
}

QString Fr3Text::fromNumber(double value, QChar decimalSeparator)
{
    if (value == 0.0)
        return QStringLiteral("0");
    // 15 significant digits, like the files written by the Windows designer: what was read comes
    // back unchanged, and positions computed from millimetres do not end in binary noise
    // (3,77952755905512 rather than 3,7795275590551185).
    QString t = QString::number(value, 'g', 15);
    if (t.contains(QLatin1Char('e')))
        t = QString::number(value, 'f', QLocale::FloatingPointShortest);
    if (decimalSeparator != QLatin1Char('.'))
        t.replace(QLatin1Char('.'), decimalSeparator);
    return t;
}

bool Fr3Text::toBool(const QString &text, bool *ok)
{
    const QString t = text.trimmed();
    *ok = true;
    if (t.compare(QLatin1String("True"), Qt::CaseInsensitive) == 0 || t == QLatin1String("1"))
        return true;
    if (t.compare(QLatin1String("False"), Qt::CaseInsensitive) == 0 || t == QLatin1String("0"))
        return false;
    *ok = false;
    return false;
}

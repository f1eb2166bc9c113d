/*
 * Compiles a memo's text once into literal parts and bracketed expression parts, then prints it
 * for each scope by evaluating the expression parts in order. compile finds each '[' and its
 * matching ']' with matchingBracket, splits off a trailing format with splitFormat and parses the
 * rest. evaluate concatenates the parts, using the part's own format, else the memo's format, else
 * plain display. It checks the growing text against the run's budget.
 */
#include "report/expression/MemoText.h"

#include "report/expression/EvaluationBudget.h"
#include "report/expression/ValueFormatter.h"

namespace {

// Index of the ']' closing the '[' at `open`, minding nested brackets and quoted texts;
// -1 when there is none.
qsizetype matchingBracket(const QString &text, qsizetype open)
{
    // Quotes suspend bracket counting, so in "[A + ']']" the quoted ']' is skipped and the last
    // ']' closes. The '[' at `open` raises the depth from 0 to 1.
    int depth = 0;
    QChar quote;
    for (qsizetype i = open; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('[')) {
            ++depth;
        } else if (c == QLatin1Char(']')) {
            if (--depth == 0)
                return i;
        }
    }
    return -1;
}

// Splits "expr #n%2.2f" into the expression and its format; the marker is a '#' after a blank,
// outside quotes, followed by n, d or b.
void splitFormat(const QString &inner, QString &expression, QChar &kind, QString &format)
{
    expression = inner;
    kind = QChar();
    QChar quote;
    qsizetype marker = -1;
    for (qsizetype i = 0; i < inner.size(); ++i) {
        const QChar c = inner.at(i);
        if (!quote.isNull()) {
            if (c == quote)
                quote = QChar();
            continue;
        }
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            quote = c;
        } else if (c == QLatin1Char('#') && i > 0 && inner.at(i - 1).isSpace() && i + 1 < inner.size() &&
                   QStringLiteral("nNdDbB").contains(inner.at(i + 1))) {
            // The last qualifying '#' wins: for "a #b #n0" the expression is "a #b", the kind 'n'
            // and the format "0".
            marker = i;
        }
    }
    if (marker < 0)
        return;
    expression = inner.left(marker).trimmed();
    kind = inner.at(marker + 1).toLower();
    format = inner.mid(marker + 2);
}

} // namespace

MemoText MemoText::compile(const QString &text)
{
    MemoText memo;
    QString literal;
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('[')) {
            literal += c;
            ++i;
            continue;
        }
        const qsizetype close = matchingBracket(text, i);
        // An unmatched '[' copies the rest of the text literally and ends the loop. An empty "[]"
        // is kept as its two characters. Neither becomes an expression.
        if (close < 0 || close == i + 1) {
            literal += text.mid(i, close < 0 ? text.size() - i : 2);
            i = close < 0 ? text.size() : close + 1;
            continue;
        }
        if (!literal.isEmpty()) {
            Part part;
            part.literal = literal;
            memo.m_parts.append(part);
            literal.clear();
        }
        Part part;
        part.isExpression = true;
        QString expression;
        splitFormat(text.mid(i + 1, close - i - 1), expression, part.formatKind, part.format);
        // The literal keeps the whole bracketed source, so problem messages can name the part as
        // it was written.
        part.literal = text.mid(i, close - i + 1);
        part.expression = ReportExpression::parse(expression, &part.parseError);
        memo.m_parts.append(part);
        memo.m_literal = false;
        i = close + 1;
    }
    if (!literal.isEmpty()) {
        Part part;
        part.literal = literal;
        memo.m_parts.append(part);
    }
    return memo;
}

QString MemoText::evaluate(const ExpressionScope &scope, const Format &memoFormat,
                           QStringList *problems) const
{
    QString out;
    EvaluationBudget *budget = scope.budget();
    for (const Part &part : m_parts) {
        // Many parts each giving a long value must not build a text without end.
        if (budget && !budget->acceptTextLength(out.size()))
            return QString();
        if (!part.isExpression) {
            out += part.literal;
            continue;
        }
        // A part that failed to parse contributes nothing and reports its parse error; the
        // remaining parts are still printed.
        if (!part.expression.isValid()) {
            if (problems)
                problems->append(QStringLiteral("%1: %2").arg(part.literal, part.parseError));
            continue;
        }
        QString error;
        const QVariant value = part.expression.evaluate(scope, &error);
        // A runtime error is reported, but whatever value came back is still formatted and
        // appended.
        if (!error.isEmpty() && problems)
            problems->append(QStringLiteral("%1: %2").arg(part.literal, error));
        if (!part.formatKind.isNull())
            out += ValueFormatter::format(value, part.formatKind, part.format);
        else if (!memoFormat.kind.isNull())
            out += ValueFormatter::format(value, memoFormat.kind, memoFormat.format,
                                          memoFormat.decimalSeparator);
        else
            out += ValueFormatter::display(value);
    }
    // The check inside the loop only sees the text before the last part was added, so the final
    // length is checked here too. On failure the whole memo prints empty.
    if (budget && !budget->acceptTextLength(out.size()))
        return QString();
    return out;
}

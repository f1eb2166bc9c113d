#pragma once

#include "report/expression/ExpressionScope.h"
#include "report/expression/ReportExpression.h"

#include <QChar>
#include <QList>
#include <QString>
#include <QStringList>

// The text of a memo compiled into literal parts and [expression] parts. An expression part may
// end in a format of its own after a blank: "[<A."Preis"> #n%2.2f]", "[Datum #ddd.mm.yyyy]".
class MemoText
{
public:
    // Format applied to expression values that carry none of their own (the memo's display
    // format); kind 0 means plain text.
    struct Format
    {
        QChar kind;
        QString format;
        QString decimalSeparator;
    };

    static MemoText compile(const QString &text);

    // True when the text has no expressions (it is printed as it stands).
    bool isLiteral() const { return m_literal; }

    // The printed text. Problems (unknown field, bad expression) leave the part empty and are
    // added to `problems` as "expression: reason".
    QString evaluate(const ExpressionScope &scope, const Format &memoFormat, QStringList *problems) const;

private:
    struct Part
    {
        QString literal;
        ReportExpression expression;
        QString parseError;
        QChar formatKind;
        QString format;
        bool isExpression = false;
    };

    QList<Part> m_parts;
    bool m_literal = true;
};

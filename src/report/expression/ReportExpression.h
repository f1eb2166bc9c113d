#pragma once

#include "report/expression/ExpressionScope.h"

#include <QString>
#include <QVariant>

#include <memory>

// An expression of the template language: Pascal-like operators (+ - * / div mod, = <> < > <= >=,
// and or xor not), 'text' literals, numbers, data fields written <DataSet."Field"> or
// DataSet."Field", variables (<Page#>, Date, report variables) and a set of functions
// (IntToStr, FormatFloat, FormatDateTime, Copy, Trim, UpperCase, IIF, ...).
// Parsed once, evaluated per row; an expression object is cheap to copy. Whole numbers are
// 64-bit and exact (an overflow is an error); other numbers are doubles.
class ReportExpression
{
public:
    ReportExpression() = default;

    // Parses `text`; on failure returns an invalid expression and sets `error` (German).
    static ReportExpression parse(const QString &text, QString *error = nullptr);

    bool isValid() const { return m_root != nullptr; }
    const QString &source() const { return m_source; }

    // The value, or an invalid QVariant with `error` set when evaluation failed (unknown
    // function, wrong argument, division by zero, a whole number beyond 64 bits). Unknown fields
    // and data sets evaluate to an invalid value and are named in `error` as well, so that the
    // caller can report them once. Work is limited by the scope's budget (or default limits
    // when it has none); a limit reached gives the budget's message.
    QVariant evaluate(const ExpressionScope &scope, QString *error = nullptr) const;

    // Truth of a value as filters use it: booleans, non-zero numbers, the text "True".
    static bool isTrue(const QVariant &value);

    struct Node;

private:
    std::shared_ptr<const Node> m_root;
    QString m_source;
};

#pragma once

#include <QString>
#include <QVariant>

class EvaluationBudget;

// What an expression can see while a report is laid out: fields of data sets and named values
// (page number, date, report variables). Both lookups are without regard to case; `found` is
// false when the name does not exist at all.
class ExpressionScope
{
public:
    virtual ~ExpressionScope() = default;
    virtual QVariant field(const QString &dataSet, const QString &field, bool &found) const = 0;
    virtual QVariant variable(const QString &name, bool &found) const = 0;
    // The work limits of the run the scope belongs to; none (no limits) by default.
    virtual EvaluationBudget *budget() const { return nullptr; }
};

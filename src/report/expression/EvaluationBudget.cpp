/*
 * Implements the out-of-line checks of the budget: the deadline test, the nesting counter, the
 * text-length test and the message for each exhausted limit. Every path that finds a limit reached
 * goes through fail, so the first recorded message is the one kept. Once a message is stored,
 * inTime, enter and step return false at once without checking anything else.
 */
#include "report/expression/EvaluationBudget.h"

void EvaluationBudget::setDeadline(QDeadlineTimer deadline, const QString &message)
{
    m_deadline = deadline;
    m_deadlineMessage = message;
}

bool EvaluationBudget::inTime()
{
    if (!m_failure.isEmpty())
        return false;
    if (!m_deadline.isForever() && m_deadline.hasExpired())
        return timeExhausted();
    return true;
}

bool EvaluationBudget::enter()
{
    if (!m_failure.isEmpty())
        return false;
    // The depth is raised before the test and lowered again when the test fails. A refused enter
    // therefore needs no matching leave, and m_depth stays balanced.
    if (++m_depth > m_limits.depth) {
        --m_depth;
        fail(QStringLiteral("Die Vorlage ist zu aufwendig: Ausdrücke und Variablen sind tiefer als %1 Ebenen "
                            "verschachtelt.")
                 .arg(m_limits.depth));
        return false;
    }
    return true;
}

bool EvaluationBudget::acceptTextLength(qsizetype length)
{
    if (length <= m_limits.textLength)
        return true;
    fail(QStringLiteral("Die Vorlage ist zu aufwendig: Ein Text wird länger als %1 Zeichen.")
             .arg(m_limits.textLength));
    return false;
}

void EvaluationBudget::fail(const QString &message)
{
    if (m_failure.isEmpty())
        m_failure = message;
}

bool EvaluationBudget::stepsExhausted()
{
    fail(QStringLiteral("Die Vorlage ist zu aufwendig: Ihre Ausdrücke brauchen mehr als %1 Rechenschritte.")
             .arg(m_limits.steps));
    return false;
}

bool EvaluationBudget::timeExhausted()
{
    fail(m_deadlineMessage.isEmpty()
             ? QStringLiteral("Die Vorlage ist zu aufwendig: Der Bericht braucht zu lange.")
             : m_deadlineMessage);
    return false;
}

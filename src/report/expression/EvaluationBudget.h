#pragma once

#include <QDeadlineTimer>
#include <QString>

// Work limits shared by every expression of one report run, so that no template can keep the
// service busy or fill its memory: a number of evaluation steps (one per expression node
// visited), a deadline, the longest text a value may grow to and how deep evaluations may nest
// (variables referring to variables). The first limit reached is kept as a German message;
// every evaluation stops early from then on and the run fails with that message.
class EvaluationBudget
{
public:
    struct Limits
    {
        qint64 steps = 2000000;
        qsizetype textLength = 100000; // characters of one value or one printed text
        int depth = 400;               // nested expression nodes, across variables
    };

    EvaluationBudget() : EvaluationBudget(Limits{}) {}
    explicit EvaluationBudget(Limits limits) : m_limits(limits), m_stepsLeft(limits.steps) {}

    const Limits &limits() const { return m_limits; }

    // The deadline and the message when it passes; a forever deadline is never checked.
    void setDeadline(QDeadlineTimer deadline, const QString &message);

    // One evaluation step; false once any limit has been reached.
    bool step()
    {
        if (!m_failure.isEmpty())
            return false;
        if (--m_stepsLeft < 0)
            return stepsExhausted();
        // Reading the clock costs more than a step: every 4096 steps is often enough.
        if ((m_stepsLeft & 0xFFF) == 0 && !m_deadline.isForever() && m_deadline.hasExpired())
            return timeExhausted();
        return true;
    }
    // Checks the deadline alone (between bands, pages and other work that is not evaluation).
    bool inTime();

    // Nesting: `enter` is false (and the budget failed) beyond the depth limit; every successful
    // `enter` is matched by one `leave`.
    bool enter();
    void leave() { --m_depth; }

    // Records a text that grows to `length` characters; false (and failed) beyond the limit.
    bool acceptTextLength(qsizetype length);

    // Stops every further evaluation with `message`; the first message stays.
    void fail(const QString &message);
    bool failed() const { return !m_failure.isEmpty(); }
    const QString &failure() const { return m_failure; }

private:
    bool stepsExhausted();
    bool timeExhausted();

    Limits m_limits;
    qint64 m_stepsLeft;
    int m_depth = 0;
    QDeadlineTimer m_deadline = QDeadlineTimer(QDeadlineTimer::Forever);
    QString m_deadlineMessage;
    QString m_failure;
};

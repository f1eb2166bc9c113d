#pragma once

#include <QDateTime>

// The source of "now" for everything that stamps or names by time (PDF names, PRINTDATUM,
// the day change, protocol lines). Tests fix it; the service uses the system clock.
class Clock
{
public:
    virtual ~Clock() = default;
    virtual QDateTime now() const { return QDateTime::currentDateTime(); }
    QDate today() const { return now().date(); }
};

// A clock standing still at a given moment, for tests; `advance` moves it on.
class FixedClock : public Clock
{
public:
    explicit FixedClock(QDateTime at) : m_at(std::move(at)) {}
    QDateTime now() const override { return m_at; }
    void set(const QDateTime &at) { m_at = at; }
    void advance(qint64 msecs) { m_at = m_at.addMSecs(msecs); }

private:
    QDateTime m_at;
};

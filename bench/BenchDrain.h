#pragma once

#include "jobs/ServiceFixture.h"

// Drives polling cycles until the fixture's queue is empty (at most `maxCycles`); returns how many
// cycles ran. Each round also reads the queue size once.
inline int drainQueue(ServiceFixture &fixture, int maxCycles = 10)
{
    int cycles = 0;
    while (fixture.count(QStringLiteral("1=1")) > 0 && cycles < maxCycles) {
        fixture.service().tick();
        ++cycles;
    }
    return cycles;
}

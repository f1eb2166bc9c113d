#pragma once

#include <QByteArray>
#include <QFile>

// Resident memory of this process in KiB from /proc/self/status: "VmRSS" now, "VmHWM" the peak.
inline long residentKiB(const char *field)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(field))
            return line.mid(qsizetype(qstrlen(field)) + 1).trimmed().split(' ').first().toLong();
    }
    return -1;
}

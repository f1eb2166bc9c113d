/*
 * Turns local date-times and file modification times into packed 32-bit FAT date-time values, with
 * -1 marking a date that cannot be packed or a missing file.
 */
#include "update/DosTime.h"

#include <QFileInfo>

namespace DosTime {

qint32 pack(const QDateTime &local)
{
    const QDate date = local.date();
    const QTime time = local.time();
    if (!date.isValid() || !time.isValid() || date.year() < 1980 || date.year() > 2107)
        return -1;
    // For example, 2024-03-15 10:30:45 packs year 44, month 3, day 15, hour 10, minute 30 and
    // second 45 / 2 = 22, so the odd second is lost. From 2044 on, bit 31 is set and the signed
    // result is negative.
    const quint32 packed = quint32(date.year() - 1980) << 25 | quint32(date.month()) << 21 |
                           quint32(date.day()) << 16 | quint32(time.hour()) << 11 |
                           quint32(time.minute()) << 5 | quint32(time.second() / 2);
    return qint32(packed);
}

qint32 ofFile(const QString &path)
{
    const QFileInfo info(path);
    if (path.isEmpty() || !info.exists() || info.isDir())
        return -1;
    return pack(info.lastModified().toLocalTime());
}

} // namespace DosTime

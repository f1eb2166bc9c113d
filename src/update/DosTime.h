#pragma once

#include <QDateTime>
#include <QString>

// File times as 32-bit DOS date-time values, the form in which the update check compares program
// files and remembers a declined update: the local last-write time packed as in the FAT file
// system (bits 25..31 year - 1980, 21..24 month, 16..20 day, 11..15 hour, 5..10 minute,
// 0..4 seconds / 2), taken as a signed integer. Two seconds is the finest step.
namespace DosTime {

// The packed value of a local date and time; -1 when the year lies outside 1980..2107, which the
// form cannot hold.
qint32 pack(const QDateTime &local);

// The packed local last-write time of a file; -1 for a missing file or a folder.
qint32 ofFile(const QString &path);

} // namespace DosTime

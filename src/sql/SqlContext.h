#pragma once

#include "config/DatabaseType.h"

#include <QString>

// What the SQL layer needs to know about the configured database: its type decides the case of
// table names and the shape of literals; the prefix (usually a schema such as "dbo.", possibly
// empty) is put in front of every table name written with the "~" marker.
struct SqlContext
{
    DatabaseType type = DatabaseType::None;
    QString tablePrefix;
};

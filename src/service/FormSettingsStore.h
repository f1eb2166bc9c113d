#pragma once

#include "jobs/DepartmentFormSettings.h"

#include <QString>
#include <QStringList>

class ParamTable;
class SqlQuery;

// Reads and writes the print settings of one department and job kind: the TARPARAM rows of
// DepartmentFormSettings with the descriptions the family's programs show for them. Kinds 1 to 6
// have printer, form, landscape, PDF, copies and tray, kind 6 the PDF link as well; kinds 7 and 8
// (labels) printer, form and copies only. A save of all eight kinds writes 43 rows.
namespace FormSettingsStore {

static constexpr int kKindCount = 8;

// The setting names of a kind in the order they are read and written; empty outside 1..8.
QStringList keys(int kind);
// The description written with a row ("Drucker für den Lieferschein." ...).
QString description(int kind, const QString &key);
// The caption of the kind's group on the settings page ("Lieferschein" ...).
QString caption(int kind);

// Missing rows give the defaults of DepartmentFormSettings (PDF link ticked, the rest empty or
// off). Gateway errors pass on as SilentAbort.
DepartmentFormSettings load(ParamTable &params, SqlQuery &query, int kind, const QString &department);
void save(ParamTable &params, SqlQuery &query, int kind, const QString &department,
          const DepartmentFormSettings &settings);

} // namespace FormSettingsStore

#pragma once

#include <QIcon>
#include <QString>

// Icons from the desktop's theme (freedesktop names such as "view-refresh"), with the vector
// images bundled in the program as fallback, so they stay sharp at every screen scale.
namespace Icons {

QIcon themed(const QString &name);
// The program's own icon (tray, window): always the bundled image.
QIcon application();

} // namespace Icons

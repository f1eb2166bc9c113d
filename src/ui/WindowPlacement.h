#pragma once

#include <QString>

class QWidget;

// The window's position, size and state across runs, kept in the INI file "Druckservice"
// (section FrmMain): restored at start, saved at close. Without a stored placement (or one that
// lies on no screen any more) the window gets its designed client size, centred on the screen.
namespace WindowPlacement {

constexpr int kDefaultWidth = 1407; // client pixels
constexpr int kDefaultHeight = 832;

void restore(QWidget &window, const QString &iniPath);
// False when the file cannot be written (the placement is then simply not kept).
bool save(const QWidget &window, const QString &iniPath);

} // namespace WindowPlacement

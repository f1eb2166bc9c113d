/*
 * Keeps the main window's normal geometry and maximised state in an INI file, as the integers
 * Left, Top, Width, Height and State under section FrmMain. When the stored rectangle is too small
 * or lies on no screen, restore falls back to the default size centred on the primary screen.
 */
#include "ui/WindowPlacement.h"

#include "platform/IniFile.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

namespace {
const QString kSection = QStringLiteral("FrmMain");
}

namespace WindowPlacement {

void restore(QWidget &window, const QString &iniPath)
{
    // Missing keys read as 0, so a first run yields a zero-sized rectangle that fails the size
    // test and gets the default placement.
    const IniFile ini(iniPath);
    const QRect stored(ini.readInteger(kSection, QStringLiteral("Left"), 0),
                       ini.readInteger(kSection, QStringLiteral("Top"), 0),
                       ini.readInteger(kSection, QStringLiteral("Width"), 0),
                       ini.readInteger(kSection, QStringLiteral("Height"), 0));
    // State 2 is the value save writes for a maximised window; any other value restores a normal
    // window.
    const bool maximized = ini.readInteger(kSection, QStringLiteral("State"), 0) == 2;
    bool onScreen = false;
    // The rectangle must be at least 200 by 150 and overlap, even partly, the available area of
    // some screen.
    if (stored.width() >= 200 && stored.height() >= 150) {
        for (QScreen *screen : QGuiApplication::screens())
            onScreen = onScreen || screen->availableGeometry().intersects(stored);
    }
    if (onScreen) {
        window.setGeometry(stored);
    } else {
        window.resize(kDefaultWidth, kDefaultHeight);
        if (QScreen *screen = QGuiApplication::primaryScreen()) {
            // The frame geometry includes the window decoration, so the whole window, not just its
            // client area, is centred.
            QRect frame = window.frameGeometry();
            frame.moveCenter(screen->availableGeometry().center());
            window.move(frame.topLeft());
        }
    }
    // Maximising after the geometry is set means un-maximising later returns the window to the
    // stored or default rectangle.
    if (maximized)
        window.setWindowState(window.windowState() | Qt::WindowMaximized);
}

bool save(const QWidget &window, const QString &iniPath)
{
    IniFile ini(iniPath);
    // The normal geometry: a maximised window comes back maximised over its normal place.
    const QRect normal = window.isMaximized() ? window.normalGeometry() : window.geometry();
    ini.writeInteger(kSection, QStringLiteral("Left"), normal.x());
    ini.writeInteger(kSection, QStringLiteral("Top"), normal.y());
    ini.writeInteger(kSection, QStringLiteral("Width"), normal.width());
    ini.writeInteger(kSection, QStringLiteral("Height"), normal.height());
    ini.writeInteger(kSection, QStringLiteral("State"), window.isMaximized() ? 2 : 0);
    // The result is only the file save's success; the window is not changed.
    return ini.save();
}

} // namespace WindowPlacement

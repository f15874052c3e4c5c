// Public to tests: the tray icon for tests that drive it without a desktop
// tray. The program itself never includes this header.
#pragma once

class QSystemTrayIcon;

// Makes CreateTrayIcon take the desktop as having a tray (or, with false,
// ask the desktop again).
void PretendTrayAvailable(bool pretend);
// The tray icon, or null when none is shown. Its context menu holds the
// menu items; their triggering is what a user's choice does.
QSystemTrayIcon* QueryTrayIcon();

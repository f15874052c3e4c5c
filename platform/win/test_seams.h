// Hooks for tests that drive the window layer without a user.
#pragma once

#include "platform/types.h"

class QWidget;

// The Qt widget of a window, or null; tests read and drive controls
// through it (a QPushButton, QLabel, QLineEdit, QPlainTextEdit, ...).
QWidget* WinQueryWidget(HWND hwnd);
// The handle of the window a widget belongs to, or 0.
HWND WinWindowFromWidget(const QWidget* widget);

// When set, WinMessageBox shows nothing and returns what the answerer
// returns (an MBID_* value). Null restores the real message box.
using MessageBoxAnswerer = ULONG (*)(HWND owner, PCSZ text, PCSZ title, ULONG windowId,
                                     ULONG style);
void WinSetMessageBoxAnswerer(MessageBoxAnswerer answerer);

// The number of alarms sounded since the process started.
int WinQueryAlarmCount();

// The number of posted messages waiting in the queue.
int WinQueryQueuedCount();

// Runs the message loop until done() holds or timeoutMilliseconds pass;
// returns done(). For tests that wait for a posted message to be handled.
bool WinPumpUntil(bool (*done)(void* context), void* context, int timeoutMilliseconds);

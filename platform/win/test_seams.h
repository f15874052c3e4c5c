// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public to tests: hooks for tests that drive the window layer without a
// user. The program itself never includes this header.
#pragma once

#include "platform/win/pmwin.h"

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

// How the message that the innermost running window procedure handles
// reached it: by WinSendMsg (or the layer's own sending), or by a post that
// the message loop dispatched. Sent when no procedure runs.
enum class MessageDelivery { Sent, Posted };
MessageDelivery WinQueryMessageDelivery();

// The posted-message queue. The layer's own loops use these as well.
// The number of posted messages waiting in the queue.
int WinQueryQueuedCount();
// Whether a WM_QUIT is the next message in the queue.
bool QuitPending();
// Takes the next message for a live window from the queue (messages for
// windows that died after they were posted are dropped). WM_QUIT stays in
// the queue when keepQuit is set, so that an inner loop can leave it for the
// outermost one. Returns false when nothing is taken.
bool TakeMessage(QMSG* message, bool keepQuit);
// Drops every queued message.
void ClearQueue();

// Runs the message loop until done() holds or timeoutMilliseconds pass;
// returns done(). A queued WM_QUIT does not end it (it stays queued, and the
// messages behind it wait). For tests that wait for a posted message to be
// handled.
bool WinPumpUntil(bool (*done)(void* context), void* context, int timeoutMilliseconds);

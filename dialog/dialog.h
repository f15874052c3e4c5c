// What every dialog window of the program shares: its creation record, how
// it is opened, and the common handler every dialog procedure calls.
#pragma once

#include <atomic>

#include "platform/win/pmwin.h"

class Transport;

struct WindowRecord {
  void* windowData;      // Reserved for CommonDialogHandler; 0 at creation.
  HWND helpInstance;     // The program's help instance, 0 without help.
  Transport* transport;  // The program's transport, handed down from the main window.
};

// A record (calloc'd, as the window's destruction frees it) for a window
// opened from one that works with transport, so that the new window works
// with it too. nullptr when no memory is left.
WindowRecord* NewWindowRecord(Transport* transport);

// The transport hwnd was opened with; nullptr for a window opened without.
Transport* WindowTransport(HWND hwnd);

// Made by start-up for the main window; holds the help instance. It belongs
// to the main window once handed over, and is null again after the main
// window released it.
extern WindowRecord* SharedWindowRecord;

// The main window, 0 before it exists and after it is destroyed. Other
// windows post to it (the Setup page its UM_RESTORE_WINDOW).
extern std::atomic<HWND> MainWindowHandle;

enum class DialogForm { TopLevel, Page };

// Opens template with procedure; 0 when the window could not be made. The
// record (nullptr, or calloc'd) is the new window's, freed with it, and
// freed at once when no window could be made.
HWND OpenDialog(ULONG templateId, PFNWP procedure, HWND owner, WindowRecord* record,
                DialogForm form = DialogForm::TopLevel);

// Creation set-up, dismiss-and-destroy on WM_CLOSE, record release on
// WM_DESTROY. Always returns 0.
MRESULT CommonDialogHandler(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The program's help instance, 0 when help is unavailable.
HWND ProgramHelpInstance();

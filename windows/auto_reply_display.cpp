/*
 * Fills a dialog from an automatic reply and closes it once a configured time has passed.
 * ShowAutoReply moves the received note into TakeAutoReply, which numbers, parses and logs it,
 * then returns strings of its own for the controls. LogUnshownAutoReply takes the same path
 * without a window, so both advance AutoReplyCount and write the same kind of log entry. The timer
 * runs from the dialog's initialization, not from the reply's arrival.
 */
#include "windows/auto_reply_display.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <utility>

#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "platform/dos/doscalls.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "settings/settings.h"
#include "transport/received_note.h"
#include "transport/status.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "windows/auto_reply.h"
#include "windows/note_texts.h"

int AutoReplyCount = 0;

namespace {

constexpr std::size_t HOST_CAPACITY = 2560;

struct ShownAutoReply {
  std::string host;
  std::string title;
  AutoReply reply;
};

// Composes what the display shows and logs it; the reply goes back to its
// transport when this returns.
ShownAutoReply TakeAutoReply(ReceivedNote reply) {
  ShownAutoReply shown;
  // An empty note uses up no number and writes no log entry.
  if (reply.Empty()) {
    return shown;
  }
  char host[HOST_CAPACITY] = {};
  HostDisplayName(reply.Owner().Lookups(), reply.PeerAddress(), host, sizeof host);
  shown.host = host;

  ++AutoReplyCount;
  shown.title = "AutoReply # " + std::to_string(AutoReplyCount) + " @ " + AsctimeNow();
  WriteDebugLine(shown.title.c_str());

  shown.reply = ParseAutoReply(reply.Text());
  LogNote(AutoReplyEntryText(shown.host, shown.title, shown.reply.infoLog, shown.reply.replyText)
              .c_str());
  return shown;
}

void ShowAutoReply(HWND hwnd, ReceivedNote* given) {
  // Checked before the move, because the blank result for an empty note would otherwise wipe the
  // host, title and text.
  if (given == nullptr || given->Empty()) {
    return;
  }
  const ShownAutoReply shown = TakeAutoReply(std::move(*given));
  WinSetDlgItemText(hwnd, AUTOREPLY_HOST, shown.host.c_str());
  WinSetWindowText(hwnd, shown.title.c_str());
  // The flag decides, not the value: an empty value that came blanks the control, while a missing
  // line leaves its text alone.
  if (shown.reply.hasReceivedAt) {
    WinSetDlgItemText(hwnd, AUTOREPLY_TIME, shown.reply.receivedAt.c_str());
  }
  if (shown.reply.hasReceivedBy) {
    WinSetDlgItemText(hwnd, AUTOREPLY_NAME_GROUP, shown.reply.receivedBy.c_str());
  }
  if (shown.reply.hasVersion) {
    WinSetDlgItemText(hwnd, AUTOREPLY_VERSION, shown.reply.jotnetVersion.c_str());
  }
  WinSetDlgItemText(hwnd, AUTOREPLY_TEXT, shown.reply.replyText.c_str());
}

// A ClearAuto of 0 or less keeps the display open until the user closes it.
void StartClearTimer(HWND hwnd) {
  const int seconds = SettingNumber(SET_CLEAR_AUTO);
  if (seconds <= 0) {
    return;
  }
  // Widened before multiplying: 5,000,000 seconds make 5,000,000,000 ms, which overflows 32 bits
  // and is then capped at 0xFFFFFFFF.
  const std::uint64_t period = std::uint64_t{static_cast<unsigned>(seconds)} * 1000;
  WinStartTimer(0, hwnd, CLEAR_TIMER_ID,
                static_cast<ULONG>(std::min<std::uint64_t>(period, 0xFFFFFFFFu)));
}

}  // namespace

void LogUnshownAutoReply(ReceivedNote reply) {
  // A reply without a display still takes a number: if it is 3, the next one shown is 4.
  TakeAutoReply(std::move(reply));
}

MRESULT AutoReplyDisplayProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case WM_INITDLG:
      DefaultDialogProc(hwnd, msg, mp1, mp2);
      StartClearTimer(hwnd);
      return 0;
    case WM_TIMER:
      // The timer would keep firing until stopped, and the posted WM_CLOSE is handled only after
      // this returns.
      WinStopTimer(0, hwnd, CLEAR_TIMER_ID);
      WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      return 0;
    case UM_NOTE_RECEIVED:
      ShowAutoReply(hwnd, static_cast<ReceivedNote*>(PVOIDFROMMP(mp1)));
      return 0;
    case WM_COMMAND:
      // Close, or Escape.
      if (SHORT1FROMMP(mp1) == AUTOREPLY_CLOSE || SHORT1FROMMP(mp1) == DID_CANCEL) {
        WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
      }
      return 0;
    case WM_MINMAXFRAME:
      ShowUnlessMinimized(hwnd, AUTOREPLY_CLOSE, mp2);
      return 0;
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "windows/status_line.h"

#include <map>
#include <vector>

#include "platform/win/announcement.h"
#include "transport/delivery_failure.h"
#include "transport/status.h"

namespace {

// Every status text fits with room to spare.
constexpr std::size_t STATUS_TEXT_CAPACITY = 128;

// What the line of one window counts of its last Send.
struct SendRound {
  ULONG statusLine = 0;
  bool queuing = false;
  int requests = 0;
  int sent = 0;
  int failed = 0;
  std::vector<std::string> notDelivered;  // "Bob (cannot connect)".
  bool showingOutcome = false;
  bool showingFailure = false;
};

// Main thread only; a handle is never given to another window while one
// that had it is remembered here, as every window forgets its own.
std::map<HWND, SendRound>& Rounds() {
  static std::map<HWND, SendRound> rounds;
  return rounds;
}

bool Complete(const SendRound& round) {
  return !round.queuing && round.requests > 1 && round.sent + round.failed >= round.requests;
}

std::string CountText(const SendRound& round) {
  std::string text =
      "Sent to " + std::to_string(round.sent) + " of " + std::to_string(round.requests);
  for (std::size_t i = 0; i < round.notDelivered.size(); ++i) {
    text += (i == 0 ? ": not delivered to " : ", ") + round.notDelivered[i];
  }
  return text;
}

void ShowCount(HWND hwnd, const SendRound& round) {
  WinSetDlgItemText(hwnd, round.statusLine, CountText(round).c_str());
}

}  // namespace

void ShowTransportStatus(HWND hwnd, ULONG statusLine, MPARAM code, MPARAM value) {
  SendRound& round = Rounds()[hwnd];
  round.statusLine = statusLine;
  const auto status = static_cast<ULONG>(LONGFROMMP(code));
  const bool failure = IsDeliveryFailure(status);
  // A note kept after its failure is told in the failure's place.
  const bool kept = status == ST_NOTE_KEPT;
  const bool outcome = failure || kept || status == ST_SENT;
  round.sent += status == ST_SENT ? 1 : 0;
  round.failed += failure ? 1 : 0;
  if (Complete(round)) {
    ShowCount(hwnd, round);
    round.showingOutcome = true;
    return;
  }
  // A step after an outcome (the worker's going back to waiting, the next
  // recipient's connection) would empty or replace it before it was read;
  // a success would hide an earlier failure.
  if ((round.showingOutcome && !outcome) || (round.showingFailure && !failure && !kept)) {
    return;
  }
  round.showingOutcome = round.showingOutcome || outcome;
  round.showingFailure = round.showingFailure || failure || kept;
  char text[STATUS_TEXT_CAPACITY] = {};
  StatusText(status, LONGFROMMP(value), text, sizeof text);
  WinSetDlgItemText(hwnd, statusLine, text);
  // The outcome is said as it comes, where the focus is; the steps before
  // it (queued, connected) pass too quickly to be worth hearing.
  if (status == ST_SENT || IsDeliveryFailure(status)) {
    AnnounceText(hwnd, text);
  }
}

void BeginSendStatus(HWND hwnd) {
  SendRound& round = Rounds()[hwnd];
  const ULONG statusLine = round.statusLine;
  round = SendRound{};
  round.statusLine = statusLine;
  round.queuing = true;
}

void EndSendStatus(HWND hwnd, ULONG statusLine, int requests) {
  SendRound& round = Rounds()[hwnd];
  round.statusLine = statusLine;
  round.queuing = false;
  round.requests = requests;
  if (Complete(round)) {
    ShowCount(hwnd, round);
  }
}

void NoteNotDelivered(HWND window, const std::string& recipient, const char* reason) {
  const auto found = Rounds().find(window);
  if (found == Rounds().end() || !WinIsWindow(0, window)) {
    return;
  }
  SendRound& round = found->second;
  round.notDelivered.push_back(recipient + " (" + reason + ")");
  if (Complete(round)) {
    ShowCount(window, round);
  }
}

void ShowNoteFull(HWND hwnd, ULONG statusLine, ULONG limit) {
  const std::string text = "Note full: " + std::to_string(limit) + " characters";
  WinSetDlgItemText(hwnd, statusLine, text.c_str());
}

void ForgetSendStatus(HWND hwnd) {
  Rounds().erase(hwnd);
}

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/platform/win/win_test_support.h"

#include <QWidget>
#include <algorithm>
#include <iterator>
#include <sstream>
#include <string>

#include "tests/support/message_names.h"

namespace {

// Gives the window tests a fixed set of dialog and menu templates, a dialog procedure that logs
// its messages, and a matcher for expected sequences. RegisterTestResources hands the lookup
// functions over the static tables to the window layer, so that Load can open a dialog by its id.
// RecordingProc logs what arrives, then lets the installed handler answer or passes the message to
// WinDefDlgProc. Tests read the log directly or filtered through Recorded, and compare it in
// ExpectSequence. Log and handler are process-wide statics, so SetUp and TearDown reset both.
constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_BORDER;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const ControlTemplate kButtonControls[] = {
    {kOkButton, WC_BUTTON, "~OK", kPush | BS_DEFAULT, 10, 4, 40, 14, nullptr},
    {kCancelButton, WC_BUTTON, "Cancel", kPush, 60, 4, 40, 14, nullptr},
    {kLabel, WC_STATIC, "Fish & <b>chips</b>", WS_VISIBLE | SS_TEXT | DT_LEFT, 10, 80, 100, 8,
     "8.Helv"},
    {kCheckBox, WC_BUTTON, "Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 64, 60, 10,
     nullptr},
    {kEntry, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 10, 48, 100, 10, nullptr},
    {kList, WC_LISTBOX, "", WS_VISIBLE, 120, 24, 70, 60, nullptr},
    {kGroup, WC_STATIC, "Group &1", WS_VISIBLE | SS_GROUPBOX, 4, 40, 112, 50, nullptr},
    {kIcon, WC_STATIC, "", WS_VISIBLE | SS_ICON, 170, 4, 20, 16, nullptr},
};

const ControlTemplate kEditorControls[] = {
    {kEditor, WC_MLE, "", WS_VISIBLE | WS_TABSTOP | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, 4, 40,
     150, 50, nullptr},
    {kViewer, WC_MLE, "", WS_VISIBLE | MLS_READONLY | MLS_BORDER, 4, 4, 150, 30, nullptr},
    {kSpin, WC_SPINBUTTON, "", WS_VISIBLE | WS_TABSTOP | SPBS_MASTER | SPBS_NUMERICONLY, 160, 40,
     40, 12, nullptr},
    {kFixedSpin, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_MASTER | SPBS_NUMERICONLY | SPBS_READONLY,
     160, 20, 40, 12, nullptr},
};

const ControlTemplate kListControls[] = {
    {kContainer, WC_CONTAINER, "", WS_VISIBLE | WS_TABSTOP | CCS_EXTENDSEL | CCS_READONLY, 4, 4,
     150, 80, nullptr},
    {kIconContainer, WC_CONTAINER, "", WS_VISIBLE | CCS_SINGLESEL | CCS_READONLY, 160, 4, 50, 80,
     nullptr},
    {kNotebook, WC_NOTEBOOK, "", WS_VISIBLE, 214, 4, 120, 80, nullptr},
};

const ControlTemplate kRowControls[] = {
    {kRowSearch, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 4, 70, 150, 10, nullptr},
    {kRows, WC_ROWLIST, "", WS_VISIBLE | WS_TABSTOP, 4, 4, 150, 60, nullptr},
};

// kOkButton is used again here with another text: a control id has to be unique only within its
// own dialog.
const ControlTemplate kPageControls[] = {
    {kOkButton, WC_BUTTON, "Add", kPush | BS_DEFAULT, 4, 4, 40, 14, nullptr},
    {kStatusLine, WC_STATIC, "", WS_VISIBLE | SS_TEXT | DT_ELIDEMIDDLE, 4, 24, 90, 8, "8.Helv"},
};

// The counts come from std::size, so a control added to a table above needs no change here. A new
// dialog is found only once it has a row in this table.
const DialogTemplate kDialogs[] = {
    {kButtonDialog, "Buttons", kFrame, 200, 100, nullptr, kButtonControls,
     static_cast<int>(std::size(kButtonControls))},
    {kEditorDialog, "Editors", kFrame, 210, 100, nullptr, kEditorControls,
     static_cast<int>(std::size(kEditorControls))},
    {kListDialog, "Lists", kFrame, 340, 90, nullptr, kListControls,
     static_cast<int>(std::size(kListControls))},
    {kPageDialog, "", 0, 100, 40, nullptr, kPageControls,
     static_cast<int>(std::size(kPageControls))},
    {kRowDialog, "Rows", kFrame | FCF_SIZEBORDER, 160, 84, nullptr, kRowControls,
     static_cast<int>(std::size(kRowControls))},
};

const MenuItemTemplate kMenuItems[] = {
    {"~Send", 700},
    {"C~lear", 702},
    {nullptr, 0},
    {"E~xit", 999},
};
const MenuTemplate kMenu = {kTestMenu, kMenuItems, static_cast<int>(std::size(kMenuItems))};

// The first row with the id wins, so ids must be unique in kDialogs. The result points into a
// static table and stays valid; an unknown id gives nullptr.
const DialogTemplate* FindDialog(ULONG id) {
  for (const DialogTemplate& dialog : kDialogs) {
    if (dialog.id == id)
      return &dialog;
  }
  return nullptr;
}

const MenuTemplate* FindMenu(ULONG id) {
  return id == kTestMenu ? &kMenu : nullptr;
}

const char* PointerPath(ULONG) {
  return nullptr;
}

const HelpTable* FindHelpTable(ULONG) {
  return nullptr;
}

// An empty function stands for "no handler". Returning a reference lets SetHandler and Reset
// change the one stored object.
MessageLog::Handler& CurrentHandler() {
  static MessageLog::Handler handler;
  return handler;
}

}  // namespace

void RegisterTestResources() {
  WinRegisterResources(ResourceSet{FindDialog, FindMenu, PointerPath, FindHelpTable});
}

// This is the live log, not a copy. A message that arrives while a test holds an iterator or
// element reference can invalidate it, because RecordingProc appends to the same vector.
std::vector<RecordedMessage>& MessageLog::Messages() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

void MessageLog::SetHandler(Handler handler) {
  CurrentHandler() = std::move(handler);
}

// Dropping the handler also releases what it captured, so a lambda that refers to a test's locals
// is not called after that test.
void MessageLog::Reset() {
  Messages().clear();
  CurrentHandler() = nullptr;
}

MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  // Logging comes before handling, so messages sent while this one is handled are listed after it.
  // WM_MOVE is kept out of the log only; the handler and WinDefDlgProc still get it.
  if (msg != WM_MOVE)
    MessageLog::Messages().push_back({hwnd, msg, mp1, mp2, WinQueryMessageDelivery()});
  MRESULT result = 0;
  // Copy the handler: it may replace itself.
  const MessageLog::Handler handler = CurrentHandler();
  // When the handler returns false, anything it wrote to result is ignored. When it returns true
  // without writing, the answer is 0.
  if (handler && handler(hwnd, msg, mp1, mp2, &result))
    return result;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::vector<RecordedMessage> Recorded(const std::vector<ULONG>& kinds) {
  std::vector<RecordedMessage> selected;
  for (const RecordedMessage& message : MessageLog::Messages()) {
    if (std::find(kinds.begin(), kinds.end(), message.msg) != kinds.end())
      selected.push_back(message);
  }
  return selected;
}

namespace {

// Only the kPosted bit decides the delivery, and kOptional plays no part here. Because kAnyParam
// is a wildcard, an entry cannot insist on a parameter with all bits set.
bool Matches(const ExpectedMessage& want, const RecordedMessage& got) {
  const MessageDelivery delivery =
      (want.arrival & kPosted) != 0 ? MessageDelivery::Posted : MessageDelivery::Sent;
  return want.msg == got.msg && delivery == got.delivery &&
         (want.hwnd == 0 || want.hwnd == got.hwnd) &&
         (want.mp1 == kAnyParam || want.mp1 == got.mp1) &&
         (want.mp2 == kAnyParam || want.mp2 == got.mp2);
}

std::string Parameter(MPARAM value) {
  if (value == kAnyParam)
    return "any";
  // The hex flag stays in this local stream, so Line goes on printing indexes and ids in decimal.
  std::ostringstream text;
  text << "0x" << std::hex << value;
  return text.str();
}

// One line of a listing: "#2 posted WM_CONTROL hwnd 17 mp1 0x1000d (id 13,
// BN_CLICKED) mp2 any".
std::string Line(std::size_t index, const char* arrival, HWND hwnd, ULONG msg, MPARAM mp1,
                 MPARAM mp2) {
  std::ostringstream text;
  text << "  #" << index << ' ' << arrival << ' ' << MessageName(msg) << " hwnd "
       << (hwnd == 0 ? std::string("any") : std::to_string(hwnd)) << " mp1 " << Parameter(mp1);
  // mp1 0x1000d splits into the low half 0xd, id 13, and the high half 1, the notification code. A
  // wildcard is not split, since its halves would print as a meaningless id and code.
  if (msg == WM_CONTROL && mp1 != kAnyParam) {
    text << " (id " << SHORT1FROMMP(mp1) << ", " << NotificationName(SHORT2FROMMP(mp1)) << ')';
  }
  text << " mp2 " << Parameter(mp2) << '\n';
  return text.str();
}

// "sent" or "posted", with a question mark for an optional entry.
const char* ArrivalText(unsigned arrival) {
  const bool posted = (arrival & kPosted) != 0;
  if ((arrival & kOptional) != 0)
    return posted ? "posted?" : "sent?";
  return posted ? "posted" : "sent";
}

std::string Listing(const std::vector<ExpectedMessage>& expected,
                    const std::vector<RecordedMessage>& actual) {
  std::string text = "expected:\n";
  for (std::size_t i = 0; i < expected.size(); ++i) {
    const ExpectedMessage& want = expected[i];
    text += Line(i, ArrivalText(want.arrival), want.hwnd, want.msg, want.mp1, want.mp2);
  }
  text += "recorded:\n";
  for (std::size_t i = 0; i < actual.size(); ++i) {
    const RecordedMessage& got = actual[i];
    text += Line(i, got.delivery == MessageDelivery::Posted ? "posted" : "sent", got.hwnd, got.msg,
                 got.mp1, got.mp2);
  }
  return text;
}

}  // namespace

void ExpectSequence(const std::vector<ExpectedMessage>& expected,
                    const std::vector<RecordedMessage>& actual) {
  const std::size_t wanted = expected.size();
  const std::size_t recorded = actual.size();
  // reach[i][j]: the first i expected entries account for exactly the first
  // j recorded messages, an optional entry standing for one message or none.
  std::vector<std::vector<bool>> reach(wanted + 1, std::vector<bool>(recorded + 1, false));
  reach[0][0] = true;
  std::size_t matchedUpTo = 0;
  // A greedy match would fail here: with A optional, then A required, and one A recorded, it would
  // spend the message on the optional entry. The table keeps both readings: reach[1][0] skips the
  // entry, and from there the required one leads to reach[2][1]. Row i writes only to row i + 1,
  // so it is final when it is read.
  for (std::size_t i = 0; i <= wanted; ++i) {
    for (std::size_t j = 0; j <= recorded; ++j) {
      if (!reach[i][j])
        continue;
      // The furthest j that any reading gets to is also the index of the first recorded message
      // that none can account for.
      matchedUpTo = std::max(matchedUpTo, j);
      // No entry is left in the last row, and expected[i] would be past the end.
      if (i == wanted)
        continue;
      if ((expected[i].arrival & kOptional) != 0)
        reach[i + 1][j] = true;
      if (j < recorded && Matches(expected[i], actual[j]))
        reach[i + 1][j + 1] = true;
    }
  }
  if (reach[wanted][recorded])
    return;
  if (matchedUpTo < recorded) {
    ADD_FAILURE() << "recorded #" << matchedUpTo << " is not what the expected messages allow\n"
                  << Listing(expected, actual);
  } else {
    ADD_FAILURE() << "expected messages are missing after the last recorded one\n"
                  << Listing(expected, actual);
  }
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds) {
  // The context is the address of the caller's function object. The const_cast only gets it
  // through a void pointer; the lambda makes it const again before the call.
  auto call = [](void* context) { return (*static_cast<const std::function<bool()>*>(context))(); };
  return WinPumpUntil(call, const_cast<std::function<bool()>*>(&done), timeoutMilliseconds);
}

void PumpPosted() {
  // Messages posted while the loop runs are waited for too, within PumpUntil's default of 5000 ms.
  PumpUntil([] { return WinQueryQueuedCount() == 0; });
}

void WindowTest::SetUp() {
  RegisterTestResources();
  MessageLog::Reset();
}

void WindowTest::TearDown() {
  // The handler is removed before WinTerminate, so it sees nothing of the shutdown. Messages
  // logged during the shutdown are cleared by the next SetUp.
  MessageLog::Reset();
  WinTerminate(1);
}

HWND WindowTest::Load(ULONG templateId, HWND owner, PVOID params, HWND parent) {
  // The owner comes before the parent in Load but after it in WinLoadDlg. A failed load is
  // reported without ending the test, and the caller gets 0.
  const HWND hwnd = WinLoadDlg(parent, owner, RecordingProc, 0, templateId, params);
  EXPECT_NE(0u, hwnd);
  return hwnd;
}

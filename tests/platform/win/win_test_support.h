// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Fixtures of the window-layer tests: a small resource set of test
// templates, a dialog procedure that records what it gets and how it got
// it, and the comparison of recorded messages with an expected table whose
// entries say sent, posted or optional.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <vector>

#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"

// Templates of the test resource set.
constexpr ULONG kButtonDialog = 100;  // push buttons, statics, check box, entry, list box
constexpr ULONG kEditorDialog = 101;  // multi-line entry field and spin buttons
constexpr ULONG kListDialog = 102;    // container and notebook
constexpr ULONG kPageDialog = 103;    // a page without frame controls
constexpr ULONG kRowDialog = 104;     // row list and entry field, in a sizeable frame
constexpr ULONG kTestMenu = 110;

// Control ids of kButtonDialog.
constexpr ULONG kOkButton = 10;
constexpr ULONG kCancelButton = 11;
constexpr ULONG kLabel = 12;
constexpr ULONG kCheckBox = 13;
constexpr ULONG kEntry = 14;
constexpr ULONG kList = 15;
constexpr ULONG kGroup = 16;
constexpr ULONG kIcon = 17;

// Control ids of kPageDialog.
constexpr ULONG kStatusLine = 18;  // a one-line static shortened in the middle

// Control ids of kEditorDialog and kListDialog.
constexpr ULONG kEditor = 20;
constexpr ULONG kViewer = 21;
constexpr ULONG kSpin = 22;
constexpr ULONG kFixedSpin = 23;
constexpr ULONG kContainer = 30;
constexpr ULONG kIconContainer = 31;
constexpr ULONG kNotebook = 32;
constexpr ULONG kRows = 40;
constexpr ULONG kRowSearch = 41;

void RegisterTestResources();

struct RecordedMessage {
  HWND hwnd;
  ULONG msg;
  MPARAM mp1;
  MPARAM mp2;
  MessageDelivery delivery;
};

// A parameter that the comparison does not look at.
constexpr MPARAM kAnyParam = ~MPARAM{0};

// How an expected message reaches the procedure: kSent or kPosted, or-ed
// with kOptional for a message that may as well be missing.
enum Arrival : unsigned { kSent = 1, kPosted = 2, kOptional = 4 };

struct ExpectedMessage {
  HWND hwnd;  // 0: any window.
  ULONG msg;
  unsigned arrival;
  MPARAM mp1 = kAnyParam;
  MPARAM mp2 = kAnyParam;
};

// What RecordingProc saw (WM_MOVE excepted, which follows every placement),
// and an optional handler that answers a message instead of WinDefDlgProc.
class MessageLog {
 public:
  static std::vector<RecordedMessage>& Messages();
  using Handler =
      std::function<bool(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result)>;
  static void SetHandler(Handler handler);
  static void Reset();
  static MRESULT Dispatch(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);
};

MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2);

// The recorded messages of the given kinds, in order.
std::vector<RecordedMessage> Recorded(const std::vector<ULONG>& kinds);
// Expects actual to be the expected sequence with any number of its
// optional entries left out; a difference fails the test with both
// sequences listed by message name.
void ExpectSequence(const std::vector<ExpectedMessage>& expected,
                    const std::vector<RecordedMessage>& actual);

// Runs the message loop until done() holds; false after a generous deadline.
bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds = 5000);
// Runs the message loop until every message queued so far has been handled.
void PumpPosted();

// Every test starts with a fresh log and ends with every window gone.
class WindowTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  HWND Load(ULONG templateId, HWND owner = HWND_DESKTOP, PVOID params = nullptr,
            HWND parent = HWND_DESKTOP);
};

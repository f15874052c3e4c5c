// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Message sequences of the window layer, written as tables of what each
// window must receive and compared with what the dialog procedure saw.
#include <QAbstractButton>
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <atomic>
#include <stdexcept>
#include <string>
#include <thread>

#include "tests/platform/win/win_test_support.h"

namespace {

// The filter for most comparisons below: other messages that a window happens to receive do not
// disturb the expected tables.
const std::vector<ULONG> kLifeMessages = {WM_INITDLG, WM_COMMAND, WM_CLOSE,    WM_DESTROY,
                                          WM_CONTROL, WM_USER,    WM_USER + 1, WM_USER + 2};

// The usual closing of a dialog of the program: Cancel posts WM_CLOSE,
// which dismisses the dialog with DID_CANCEL and destroys it.
bool CloseLikeTheProgram(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
  // The low half of mp1 holds the id of the control that caused the command.
  if (msg == WM_COMMAND && SHORT1FROMMP(mp1) == kCancelButton) {
    WinPostMsg(hwnd, WM_CLOSE, 0, 0);
    return true;
  }
  if (msg == WM_CLOSE) {
    // Dismissing comes first, while the window still exists, because it sets the result of the
    // modal loop; a dialog that is only destroyed ends the loop with DID_ERROR.
    WinDismissDlg(hwnd, DID_CANCEL);
    WinDestroyWindow(hwnd);
    return true;
  }
  return false;
}

// Delivers the key press to the window's own widget, wherever the focus is. A failed assertion
// leaves only this helper, not the calling test.
void SendKey(HWND hwnd, int key) {
  QWidget* widget = WinQueryWidget(hwnd);
  ASSERT_NE(nullptr, widget);
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
}

using DialogMessages = WindowTest;

TEST_F(DialogMessages, CreationSendsInitDlgWithFocusAndParamsBeforeShowing) {
  int params = 0;
  // Starts with the value that fails the test, so a WM_INITDLG that never arrives is noticed too.
  bool visibleAtInit = true;
  // Set before loading, because WM_INITDLG is sent from inside WinLoadDlg.
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_INITDLG)
      visibleAtInit = WinIsWindowVisible(hwnd);
    return false;
  });
  const HWND dialog = Load(kButtonDialog, HWND_DESKTOP, &params);
  // The first tab stop on the screen, from the top: the check box in the
  // group, above the OK button that the template lists first.
  const HWND firstTabStop = WinWindowFromID(dialog, kCheckBox);
  ExpectSequence({{dialog, WM_INITDLG, kSent, MPFROMHWND(firstTabStop), MPFROMP(&params)}},
                 Recorded(kLifeMessages));
  EXPECT_FALSE(visibleAtInit);
  // Loading alone does not show the dialog; that takes WinShowWindow or a modal loop.
  EXPECT_FALSE(WinIsWindowVisible(dialog));
  EXPECT_EQ(dialog, WinWindowFromID(HWND_DESKTOP, kButtonDialog));
  EXPECT_EQ(kButtonDialog, WinQueryWindowUShort(dialog, QWS_ID));
  EXPECT_EQ(HWND_DESKTOP, WinQueryWindow(dialog, QW_PARENT));
  for (const ULONG id :
       {kOkButton, kCancelButton, kLabel, kCheckBox, kEntry, kList, kGroup, kIcon}) {
    const HWND control = WinWindowFromID(dialog, id);
    EXPECT_NE(0u, control) << id;
    EXPECT_EQ(dialog, WinQueryWindow(control, QW_PARENT)) << id;
    EXPECT_EQ(dialog, WinQueryWindow(control, QW_OWNER)) << id;
  }
}

TEST_F(DialogMessages, UnknownTemplateOrDeadParentLoadsNothing) {
  // No template has the id 999, and in the next call the parent is no window. Both fail before a
  // procedure is called, so not even WM_INITDLG is recorded.
  EXPECT_EQ(0u, WinLoadDlg(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, 0, 999, nullptr));
  EXPECT_EQ(0u, WinLoadDlg(0xFFFF, HWND_DESKTOP, RecordingProc, 0, kButtonDialog, nullptr));
  EXPECT_TRUE(MessageLog::Messages().empty());
}

TEST_F(DialogMessages, ModalCloseEndsTheLoopWithResultTwoAndEnablesTheOwner) {
  const HWND owner = Load(kButtonDialog);
  WinShowWindow(owner, 1);
  const HWND dialog = Load(kEditorDialog, owner);
  // Starts as true, so only a handler that really saw the owner disabled can make the check below
  // pass.
  bool ownerEnabledInLoop = true;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, MRESULT* result) {
    if (msg == WM_COMMAND)
      ownerEnabledInLoop = WinQueryWidget(owner)->isEnabled();
    return CloseLikeTheProgram(hwnd, msg, mp1, mp2, result);
  });
  MessageLog::Messages().clear();
  // Posted before the loop runs; the message waits in the queue until WinProcessDlg takes it.
  WinPostMsg(dialog, WM_COMMAND, MPFROMSHORT(kCancelButton), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));

  EXPECT_EQ(DID_CANCEL, WinProcessDlg(dialog));
  // Cancel leads to a posted WM_CLOSE, and its handler dismisses and destroys the dialog.
  // WM_DESTROY is sent from within that handler, so it follows directly.
  ExpectSequence({{dialog, WM_COMMAND, kPosted, MPFROMSHORT(kCancelButton)},
                  {dialog, WM_CLOSE, kPosted},
                  {dialog, WM_DESTROY, kSent}},
                 Recorded(kLifeMessages));
  EXPECT_FALSE(ownerEnabledInLoop);
  EXPECT_TRUE(WinQueryWidget(owner)->isEnabled());
  EXPECT_FALSE(WinIsWindow(0, dialog));
}

TEST_F(DialogMessages, ModalLoopKeepsDispatchingPostsToOtherWindows) {
  const HWND other = Load(kButtonDialog);
  // The other window is also the owner, which the modal loop disables. That keeps user input away
  // from it, but its posted messages still arrive.
  const HWND dialog = Load(kEditorDialog, other);
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (hwnd == other && msg == WM_USER)
      WinDismissDlg(dialog, 7);
    return false;
  });
  MessageLog::Messages().clear();
  WinPostMsg(other, WM_USER, 1, 0);
  EXPECT_EQ(7u, WinProcessDlg(dialog));
  ExpectSequence({{other, WM_USER, kPosted, 1}}, Recorded(kLifeMessages));
  // Dismissing hides the dialog and ends the loop but does not destroy it; the window stays until
  // someone calls WinDestroyWindow.
  EXPECT_TRUE(WinIsWindow(0, dialog));
  EXPECT_FALSE(WinIsWindowVisible(dialog));
}

// The result outlives the dialog: a procedure that dismisses its dialog and
// destroys it at once still ends the loop with the dismissal's result.
TEST_F(DialogMessages, ModalLoopKeepsTheResultOfADialogDismissedAndDestroyedInIt) {
  const HWND dialog = Load(kButtonDialog);
  MessageLog::SetHandler([](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_USER) {
      WinDismissDlg(hwnd, 5);
      WinDestroyWindow(hwnd);
    }
    return false;
  });
  WinPostMsg(dialog, WM_USER, 0, 0);
  EXPECT_EQ(5u, WinProcessDlg(dialog));
  EXPECT_FALSE(WinIsWindow(0, dialog));
}

TEST_F(DialogMessages, ModalLoopRefusesRecursionAndLeavesQuitForTheOuterLoop) {
  const HWND dialog = Load(kButtonDialog);
  ULONG inner = 0;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_USER) {
      // The dialog is already in the outer loop, so the nested call must return DID_ERROR at once
      // instead of waiting for a dismissal.
      inner = WinProcessDlg(hwnd);
      WinPostMsg(0, WM_QUIT, 0, 0);
    }
    return false;
  });
  WinPostMsg(dialog, WM_USER, 0, 0);
  // WM_QUIT ends the loop without a dismissal, hence DID_ERROR here as well.
  EXPECT_EQ(DID_ERROR, WinProcessDlg(dialog));
  EXPECT_EQ(DID_ERROR, inner);
  QMSG message;
  // The modal loop did not use up the quit: it is still there for the program's main loop, where
  // WinGetMsg answers false for it.
  EXPECT_FALSE(WinGetMsg(1, &message, 0, 0, 0));
  EXPECT_EQ(WM_QUIT, message.msg);
}

TEST_F(DialogMessages, ModalLoopDeliversQtEventsAndEndsWhenItsDialogDiesInIt) {
  const HWND dialog = Load(kButtonDialog);
  MessageLog::SetHandler([](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_USER)
      WinDestroyWindow(hwnd);
    return false;
  });
  MessageLog::Messages().clear();
  // The post comes from a Qt timer, which only a loop that delivers Qt
  // events runs. Should the loop outlive its dialog, the watchdog's quit
  // ends it and the test fails instead of hanging.
  bool timerRan = false;
  QTimer::singleShot(0, [&] {
    timerRan = true;
    WinPostMsg(dialog, WM_USER, 0, 0);
  });
  bool watchdogRan = false;
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // The lambda writes to a local variable, which is fine because the timer is declared after it
  // and so is destroyed first.
  QObject::connect(&watchdog, &QTimer::timeout, [&] {
    watchdogRan = true;
    WinPostMsg(0, WM_QUIT, 0, 0);
  });
  // Ten seconds, far longer than the test needs, so a slow machine does not set off the watchdog.
  watchdog.start(10000);

  EXPECT_EQ(DID_ERROR, WinProcessDlg(dialog)) << "destroyed without being dismissed";
  EXPECT_TRUE(timerRan);
  EXPECT_FALSE(watchdogRan);
  ExpectSequence({{dialog, WM_USER, kPosted}, {dialog, WM_DESTROY, kSent}},
                 Recorded(kLifeMessages));
  EXPECT_FALSE(WinIsWindow(0, dialog));
}

TEST_F(DialogMessages, PostedMessagesArriveInOrderAndSentOnesAtOnce) {
  const HWND first = Load(kButtonDialog);
  const HWND second = Load(kEditorDialog);
  // Starts as Sent, so the expected Posted can only come from the query in the handler.
  MessageDelivery afterNestedSend = MessageDelivery::Sent;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM mp1, MPARAM, MRESULT*) {
    if (hwnd == first && msg == WM_USER && mp1 == 1) {
      // Runs the second window's procedure before it returns, in the middle of the handling of the
      // first posted message.
      WinSendMsg(second, WM_USER + 2, 9, 0);
      afterNestedSend = WinQueryMessageDelivery();
    }
    return false;
  });
  MessageLog::Messages().clear();
  WinPostMsg(first, WM_USER, 1, 0);
  WinPostMsg(second, WM_USER, 2, 0);
  WinPostMsg(first, WM_USER + 1, 3, 0);
  WinPostMsg(second, WM_USER + 1, 4, 0);
  PumpPosted();
  // The message with 9 was sent last but stands second: the send goes past the three posts still
  // waiting, which then arrive in the order 2, 3, 4 although they alternate between the windows.
  ExpectSequence({{first, WM_USER, kPosted, 1},
                  {second, WM_USER + 2, kSent, 9},
                  {second, WM_USER, kPosted, 2},
                  {first, WM_USER + 1, kPosted, 3},
                  {second, WM_USER + 1, kPosted, 4}},
                 Recorded(kLifeMessages));
  EXPECT_EQ(MessageDelivery::Posted, afterNestedSend) << "a send inside keeps the outer delivery";
  EXPECT_EQ(MessageDelivery::Sent, WinQueryMessageDelivery()) << "outside every procedure";
}

TEST_F(DialogMessages, PostsFromOtherThreadsArriveInEachThreadsOrder) {
  const HWND dialog = Load(kButtonDialog);
  MessageLog::Messages().clear();
  constexpr int kThreads = 4;
  constexpr int kPerThread = 50;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    // The thread number is captured by value, because the loop changes t while the threads run.
    threads.emplace_back([dialog, t] {
      for (int i = 0; i < kPerThread; ++i)
        WinPostMsg(dialog, WM_USER, t, i);
    });
  }
  // After the joins all 200 posts are in the queue, so one pump can deliver them.
  for (std::thread& thread : threads)
    thread.join();
  PumpPosted();
  // For each thread, the counter that its next message must carry. Messages of different threads
  // may mix freely; only the order within a thread is checked.
  std::vector<int> next(kThreads, 0);
  for (const RecordedMessage& message : Recorded({WM_USER})) {
    // An assertion rather than an expectation, because mp1 is the index into the vector on the
    // next line.
    ASSERT_LT(message.mp1, static_cast<MPARAM>(kThreads));
    EXPECT_EQ(static_cast<MPARAM>(next[message.mp1]++), message.mp2);
  }
  // Each counter ends at 50, so no post was lost, which the order check alone would miss at the
  // end of a thread's series.
  EXPECT_EQ(std::vector<int>(kThreads, kPerThread), next);
}

TEST_F(DialogMessages, APostFromAnotherThreadWakesAWaitingGetMsg) {
  const HWND dialog = Load(kButtonDialog);
  std::atomic<bool> go{false};
  // Holds its post back until the flag is set, so that the main thread is already inside WinGetMsg
  // when it comes.
  std::thread poster([&] {
    while (!go.load())
      std::this_thread::yield();
    WinPostMsg(dialog, WM_USER, 42, 0);
  });
  // The go-ahead comes from inside the Qt loop that WinGetMsg waits in; a
  // watchdog post ends the wait should the wake-up ever be lost.
  QTimer::singleShot(0, [&] { go = true; });
  QTimer watchdog;
  watchdog.setSingleShot(true);
  // Posts a different message number, so a wait ended by the watchdog fails the check for WM_USER.
  QObject::connect(&watchdog, &QTimer::timeout,
                   [dialog] { WinPostMsg(dialog, WM_USER + 9, 0, 0); });
  watchdog.start(10000);
  QMSG message;
  ASSERT_TRUE(WinGetMsg(1, &message, 0, 0, 0));
  poster.join();
  EXPECT_EQ(WM_USER, message.msg);
  EXPECT_EQ(42u, message.mp1);
}

TEST_F(DialogMessages, PostToADeadWindowFailsAndAQueuedOneIsDropped) {
  const HWND dialog = Load(kButtonDialog);
  MessageLog::Messages().clear();
  // Accepted, since the window is alive at this point, but it is still queued when the window dies
  // and must not reach the procedure.
  EXPECT_TRUE(WinPostMsg(dialog, WM_USER, 1, 0));
  EXPECT_TRUE(WinDestroyWindow(dialog));
  EXPECT_FALSE(WinPostMsg(dialog, WM_USER, 2, 0));
  EXPECT_FALSE(WinPostMsg(0xFFFFFF, WM_USER, 3, 0));
  PumpPosted();
  ExpectSequence({{dialog, WM_DESTROY, kSent}}, Recorded(kLifeMessages));
  // The handle stays dead: a second destroy, a send and a change of text all fail quietly, and the
  // id no longer finds a window.
  EXPECT_FALSE(WinDestroyWindow(dialog));
  EXPECT_EQ(0u, WinSendMsg(dialog, WM_USER, 0, 0));
  EXPECT_FALSE(WinSetWindowText(dialog, "x"));
  EXPECT_EQ(0u, WinWindowFromID(HWND_DESKTOP, kButtonDialog));
}

// A record on the heap that a posted message carries, and the release that
// frees it; an unfreed one is what the sanitizer build reports as a leak.
struct PostedRecord {
  int value;
};
// Counts calls of the release, so that a record freed twice or not at all gives a wrong number;
// each part of the test sets it back to 0.
int postedRecordsReleased = 0;
// The first argument is the context pointer given with the release, null here; the record itself
// comes from mp1 of the dropped message.
void ReleasePostedRecord(void*, MPARAM mp1, MPARAM) {
  delete reinterpret_cast<PostedRecord*>(mp1);
  ++postedRecordsReleased;
}
// Posts a record and settles who owns it: after a true result it belongs to the queue, and after
// delivery to the procedure.
BOOL PostRecord(HWND hwnd) {
  auto* record = new PostedRecord{7};
  const BOOL taken = WinPostRecordMsg(hwnd, WM_USER, MPFROMP(record), 0,
                                      PostedRecordRelease{ReleasePostedRecord, nullptr});
  if (!taken) {
    delete record;  // A refused post leaves the record the poster's.
  }
  return taken;
}

TEST_F(DialogMessages, ARecordPostedIsFreedWhereverItsMessageIsDropped) {
  struct Case {
    const char* name;
    // What happens between the post and the dispatch.
    std::function<void(HWND dialog)> between;
    // How often the release must have run by the time the step in between is over.
    int released;
  };
  const Case cases[] = {
      {"window destroyed before the message is taken",
       [](HWND dialog) {
         WinDestroyWindow(dialog);
         PumpPosted();
       },
       1},
      {"window destroyed between take and dispatch",
       [](HWND dialog) {
         QMSG message;
         // PM_REMOVE takes the message out of the queue, so the destruction that follows can no
         // longer find it there. The dispatch to the dead window is then the place where the
         // record must be freed.
         ASSERT_TRUE(WinPeekMsg(0, &message, dialog, WM_USER, WM_USER, PM_REMOVE));
         WinDestroyWindow(dialog);
         WinDispatchMsg(0, &message);
       },
       1},
      {"queue cleared at the end", [](HWND) { ClearQueue(); }, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const HWND dialog = Load(kButtonDialog);
    postedRecordsReleased = 0;
    MessageLog::Messages().clear();
    ASSERT_TRUE(PostRecord(dialog));
    c.between(dialog);
    EXPECT_EQ(postedRecordsReleased, c.released);
    // Optional, because the last case clears the queue without destroying its dialog.
    ExpectSequence({{dialog, WM_DESTROY, kSent | kOptional}}, Recorded(kLifeMessages));
    // Cleans up after the last case; for the first two the window is already gone and the call
    // just fails.
    WinDestroyWindow(dialog);
  }
  // A message that reaches its window hands the record to the procedure,
  // and a refused post leaves it with the poster: the queue frees neither.
  postedRecordsReleased = 0;
  const HWND dialog = Load(kButtonDialog);
  MessageLog::Messages().clear();
  ASSERT_TRUE(PostRecord(dialog));
  PumpPosted();
  const std::vector<RecordedMessage> delivered = Recorded(kLifeMessages);
  // Must hold before the delete below, which takes the record from the first entry.
  ASSERT_EQ(delivered.size(), 1u);
  EXPECT_EQ(delivered[0].msg, static_cast<ULONG>(WM_USER));
  // No handler here takes the record, so the test frees it in the procedure's place.
  delete reinterpret_cast<PostedRecord*>(delivered[0].mp1);
  WinDestroyWindow(dialog);
  // The window is dead, so the post is refused and PostRecord deletes the record itself. The
  // counter stays 0 because the release ran neither for this record nor for the delivered one.
  EXPECT_FALSE(PostRecord(dialog));
  EXPECT_EQ(postedRecordsReleased, 0);
}

TEST_F(DialogMessages, DestroyInsideItsOwnHandlerIsSafeAndDeletesTheWidgetLater) {
  const HWND dialog = Load(kButtonDialog);
  const HWND button = WinWindowFromID(dialog, kOkButton);
  // A QPointer turns null when its widget is deleted, which lets the test see when that happens.
  QPointer<QWidget> widget = WinQueryWidget(dialog);
  bool widgetAliveAfterDestroy = false;
  BOOL controlTextAfterDestroy = 1;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_USER) {
      WinDestroyWindow(hwnd);
      // The widget must outlive the handler, since code further up the call stack may still be
      // working with it.
      widgetAliveAfterDestroy = !widget.isNull();
      controlTextAfterDestroy = WinSetWindowText(button, "late");
      // The handle is already dead, so this post must leave no trace in the expected sequence.
      WinPostMsg(hwnd, WM_USER + 1, 0, 0);
    }
    return false;
  });
  MessageLog::Messages().clear();
  WinSendMsg(dialog, WM_USER, 0, 0);
  ExpectSequence({{dialog, WM_USER, kSent}, {dialog, WM_DESTROY, kSent}}, Recorded(kLifeMessages));
  EXPECT_TRUE(widgetAliveAfterDestroy);
  EXPECT_FALSE(controlTextAfterDestroy);
  EXPECT_FALSE(WinIsWindow(0, button));
  // The deletion is left to the event loop, so events must be run until the widget is gone.
  EXPECT_TRUE(PumpUntil([&] { return widget.isNull(); }));
}

TEST_F(DialogMessages, ChildrenCanBeQueriedWhileTheirParentHandlesDestroy) {
  const HWND dialog = Load(kButtonDialog);
  WinSetWindowText(WinWindowFromID(dialog, kEntry), "typed");
  std::string seen;
  BOOL postAccepted = 1;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_DESTROY) {
      char text[16] = {};
      // While WM_DESTROY is being handled, the controls can still be found by id and hold their
      // text, so a dialog can save its fields there.
      WinQueryDlgItemText(hwnd, kEntry, sizeof text, text);
      seen = text;
      // Reading works, but a post would arrive only after the destruction, so it is refused
      // already now.
      postAccepted = WinPostMsg(WinWindowFromID(hwnd, kEntry), WM_USER, 0, 0);
    }
    return false;
  });
  WinDestroyWindow(dialog);
  EXPECT_EQ("typed", seen);
  EXPECT_FALSE(postAccepted) << "posts to the children fail from the start";
}

TEST_F(DialogMessages, AnExceptionStopsAtTheProcedureAndTheLoopGoesOn) {
  const HWND dialog = Load(kButtonDialog);
  MessageLog::SetHandler([](HWND, ULONG msg, MPARAM, MPARAM, MRESULT*) -> bool {
    if (msg == WM_USER)
      throw std::runtime_error("handler failed");
    return false;
  });
  // The exception does not reach the caller of WinSendMsg, which gets 0 as the result.
  EXPECT_EQ(0u, WinSendMsg(dialog, WM_USER, 0, 0));
  WinPostMsg(dialog, WM_USER, 0, 0);
  WinPostMsg(dialog, WM_USER + 1, 0, 0);
  PumpPosted();
  // Both failing messages are recorded, and the one posted after them still arrives, so the
  // exception does not stop the queue.
  ExpectSequence(
      {{dialog, WM_USER, kSent}, {dialog, WM_USER, kPosted}, {dialog, WM_USER + 1, kPosted}},
      Recorded({WM_USER, WM_USER + 1}));
}

TEST_F(DialogMessages, DialogBoxRunsLoadsProcessesAndDestroys) {
  MessageLog::SetHandler([](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_INITDLG)
      WinPostMsg(hwnd, WM_COMMAND, MPFROMSHORT(kOkButton), MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    if (msg == WM_COMMAND)
      WinDismissDlg(hwnd, kOkButton);
    return false;
  });
  EXPECT_EQ(kOkButton,
            WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, 0, kButtonDialog, nullptr));
  // WinDlgBox returns the result and not the handle, so the rows carry 0 in place of the window.
  ExpectSequence({{0, WM_INITDLG, kSent},
                  {0, WM_COMMAND, kPosted, MPFROMSHORT(kOkButton)},
                  {0, WM_DESTROY, kSent}},
                 Recorded(kLifeMessages));
  // The dialog is destroyed before WinDlgBox returns, although the handler only dismissed it.
  EXPECT_EQ(0u, WinWindowFromID(HWND_DESKTOP, kButtonDialog));
  EXPECT_EQ(DID_ERROR, WinDlgBox(HWND_DESKTOP, HWND_DESKTOP, RecordingProc, 0, 999, nullptr));
}

TEST_F(DialogMessages, WindowWordsStayReadableDuringDestroy) {
  int record = 0;
  const HWND dialog = Load(kButtonDialog);
  WinSetWindowPtr(dialog, QWL_USER, &record);
  PVOID seen = nullptr;
  MessageLog::SetHandler([&](HWND hwnd, ULONG msg, MPARAM, MPARAM, MRESULT*) {
    if (msg == WM_DESTROY)
      seen = WinQueryWindowPtr(hwnd, QWL_USER);
    return false;
  });
  WinDestroyWindow(dialog);
  EXPECT_EQ(&record, seen);
  // After the destruction the word can no longer be read, and the query answers null instead of
  // the old pointer.
  EXPECT_EQ(nullptr, WinQueryWindowPtr(dialog, QWL_USER));
}

struct InputCase {
  const char* name;
  // Gets a fresh, visible dialog and must cause exactly the expected messages; the posted ones are
  // delivered after it returns.
  std::function<void(HWND dialog)> act;
  std::vector<ExpectedMessage> expected;
};

TEST_F(DialogMessages, QtInputBecomesTheProgramsMessages) {
  const MPARAM fromButton = MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0);
  const std::vector<InputCase> cases = {
      {"Enter presses the default button",
       [](HWND d) { SendKey(d, Qt::Key_Return); },
       {{0, WM_COMMAND, kPosted, MPFROMSHORT(kOkButton), fromButton}}},
      {"Escape is DID_CANCEL",
       [](HWND d) { SendKey(d, Qt::Key_Escape); },
       {{0, WM_COMMAND, kPosted, MPFROMSHORT(DID_CANCEL), MPFROM2SHORT(CMDSRC_ACCELERATOR, 0)}}},
      {"BM_SETDEFAULT moves Enter",
       [](HWND d) {
         // Cancel becomes the default button, so Enter now reports its id. This case uses the
         // keypad's Enter key, the first one the Return key.
         WinSendDlgItemMsg(d, kCancelButton, BM_SETDEFAULT, 1, 0);
         SendKey(d, Qt::Key_Enter);
       },
       {{0, WM_COMMAND, kPosted, MPFROMSHORT(kCancelButton), fromButton}}},
      {"frame close asks the window",
       [](HWND d) {
         QCloseEvent close;
         QApplication::sendEvent(WinQueryWidget(d), &close);
         // Qt must not close the window by itself: the event is refused, and the posted WM_CLOSE
         // leaves the decision to the dialog procedure.
         EXPECT_FALSE(close.isAccepted());
       },
       {{0, WM_CLOSE, kPosted}}},
      {"check box click",
       [](HWND d) {
         // A check box reports with a WM_CONTROL that is sent at once, while a push button posts a
         // WM_COMMAND.
         static_cast<QAbstractButton*>(WinQueryWidget(WinWindowFromID(d, kCheckBox)))->click();
       },
       {{0, WM_CONTROL, kSent, MPFROM2SHORT(kCheckBox, BN_CLICKED)}}},
      {"push button click",
       [](HWND d) {
         static_cast<QAbstractButton*>(WinQueryWidget(WinWindowFromID(d, kCancelButton)))->click();
       },
       {{0, WM_COMMAND, kPosted, MPFROMSHORT(kCancelButton), fromButton}}},
      {"right press on the surface",
       [](HWND d) {
         QWidget* widget = WinQueryWidget(d);
         // Window coordinates count from the bottom edge, Qt's from the top: y = height - 8
         // becomes height - 1 - (height - 8) = 7.
         QMouseEvent press(QEvent::MouseButtonPress, QPointF(5, widget->height() - 8), QPointF(),
                           Qt::RightButton, Qt::RightButton, Qt::NoModifier);
         QApplication::sendEvent(widget, &press);
       },
       {{0, WM_BUTTON2DOWN, kPosted, MPFROM2SHORT(5, 7)}}},
      {"double click on the surface",
       [](HWND d) {
         QWidget* widget = WinQueryWidget(d);
         // The lowest pixel row, height - 1 in Qt, is row 0 for the window.
         QMouseEvent click(QEvent::MouseButtonDblClick, QPointF(3, widget->height() - 1), QPointF(),
                           Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
         QApplication::sendEvent(widget, &click);
       },
       {{0, WM_BUTTON1DBLCLK, kPosted, MPFROM2SHORT(3, 0)}}},
  };
  for (const InputCase& input : cases) {
    SCOPED_TRACE(input.name);
    MessageLog::Reset();
    // A new dialog for each case, because one of them changes the default button and another
    // clicks the check box.
    const HWND dialog = Load(kButtonDialog);
    WinShowWindow(dialog, 1);
    // Drops the messages of loading and showing, so that only the effect of the input is compared.
    MessageLog::Messages().clear();
    input.act(dialog);
    PumpPosted();
    ExpectSequence(input.expected,
                   Recorded({WM_COMMAND, WM_CLOSE, WM_CONTROL, WM_BUTTON1DBLCLK, WM_BUTTON2DOWN}));
    WinDestroyWindow(dialog);
  }
}

}  // namespace

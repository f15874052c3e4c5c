// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/message_queue.h"

#include <QCoreApplication>
#include <QEvent>
#include <QEventLoop>
#include <QObject>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <deque>
#include <exception>
#include <mutex>
#include <utility>

#include "platform/win/main_thread.h"
#include "platform/win/window_table.h"

namespace {

// Receives the wake-up events; the event itself carries nothing, its only
// work is to make a waiting processEvents() return.
class Waker : public QObject {
 public:
  bool event(QEvent* event) override {
    return event->type() == QEvent::User || QObject::event(event);
  }
};

struct Queue {
  std::mutex mutex;
  std::deque<QMSG> messages;
};

// Never destroyed, so that a thread still posting while the process ends
// finds its lock intact.
Queue& TheQueue() {
  static Queue* queue = new Queue;
  return *queue;
}

// Made on the main thread by WinInitialize before any other thread exists;
// posting threads only read it.
std::atomic<Waker*> theWaker{nullptr};

// How the message of the innermost running procedure arrived.
MessageDelivery currentDelivery = MessageDelivery::Sent;

// Posted messages go before Qt's own events, but only for so long: then
// the waiting input and painting are handled, so that however many posts
// wait, the windows still answer the user several times a second. Well
// under the 50 ms a user notices, with room for one slow message.
constexpr auto QT_EVENTS_AT_LEAST_EVERY = std::chrono::milliseconds(20);
std::chrono::steady_clock::time_point lastQtEvents;

void ProcessQtEvents(QEventLoop::ProcessEventsFlags flags) {
  QCoreApplication::processEvents(flags);
  lastQtEvents = std::chrono::steady_clock::now();
}

bool QtEventsDue() {
  return std::chrono::steady_clock::now() - lastQtEvents >= QT_EVENTS_AT_LEAST_EVERY;
}

bool Matches(const QMSG& message, HWND filter, ULONG first, ULONG last) {
  return (filter == 0 || message.hwnd == filter) &&
         ((first == 0 && last == 0) || (message.msg >= first && message.msg <= last));
}

// Sets the delivery for the length of one procedure call and puts the outer
// call's back afterwards, exception or not.
class DeliveryScope {
 public:
  explicit DeliveryScope(MessageDelivery delivery)
      : outer_(std::exchange(currentDelivery, delivery)) {}
  ~DeliveryScope() { currentDelivery = outer_; }
  DeliveryScope(const DeliveryScope&) = delete;
  DeliveryScope& operator=(const DeliveryScope&) = delete;

 private:
  MessageDelivery outer_;
};

// Frees the record of a message that will never reach its procedure.
void Drop(const QMSG& message) {
  if (message.release.release != nullptr)
    message.release.release(message.release.owner, message.mp1, message.mp2);
}

void Wake() {
  if (Waker* waker = theWaker.load())
    QCoreApplication::postEvent(waker, new QEvent(QEvent::User));
}

}  // namespace

void StartMessageQueue() {
  if (theWaker.load() == nullptr && QCoreApplication::instance() != nullptr)
    theWaker.store(new Waker);
}

MRESULT CallWindow(Window* window, ULONG msg, MPARAM mp1, MPARAM mp2, MessageDelivery delivery) {
  AssertMainThread("CallWindow");
  if (window == nullptr)
    return 0;
  BusyGuard busy(window);
  DeliveryScope scope(delivery);
  try {
    if (window->procedure != nullptr)
      return window->procedure(window->hwnd, msg, mp1, mp2);
    return window->Message(msg, mp1, mp2);
  } catch (const std::exception& error) {
    std::fprintf(stderr, "window %u: message 0x%x failed: %s\n", window->hwnd, msg, error.what());
  } catch (...) {
    std::fprintf(stderr, "window %u: message 0x%x failed\n", window->hwnd, msg);
  }
  return 0;
}

MessageDelivery WinQueryMessageDelivery() {
  return currentDelivery;
}

bool TakeMessage(QMSG* message, bool keepQuit) {
  Queue& queue = TheQueue();
  for (;;) {
    QMSG next;
    {
      std::lock_guard lock(queue.mutex);
      if (queue.messages.empty())
        return false;
      if (keepQuit && queue.messages.front().msg == WM_QUIT)
        return false;
      next = queue.messages.front();
      queue.messages.pop_front();
    }
    if (next.msg == WM_QUIT || next.hwnd == 0 || WindowTable::Instance().AcceptsPosts(next.hwnd)) {
      *message = next;
      return true;
    }
    Drop(next);
  }
}

bool QuitPending() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  return !queue.messages.empty() && queue.messages.front().msg == WM_QUIT;
}

int WinQueryQueuedCount() {
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  return static_cast<int>(queue.messages.size());
}

void ClearQueue() {
  std::deque<QMSG> dropped;
  {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    dropped.swap(queue.messages);
  }
  for (const QMSG& message : dropped)
    Drop(message);
}

bool WaitForMessage(QMSG* message, bool keepQuit, const std::function<bool()>& stop) {
  AssertMainThread("WaitForMessage");
  for (;;) {
    WindowTable::Instance().FlushGraveyard();
    if (stop())
      return false;
    if (QtEventsDue()) {
      ProcessQtEvents(QEventLoop::AllEvents);
      continue;
    }
    if (TakeMessage(message, keepQuit))
      return true;
    ProcessQtEvents(QEventLoop::WaitForMoreEvents);
  }
}

bool RunNestedLoop(const std::function<bool()>& done, AtQuit atQuit) {
  const auto stop = [&done, atQuit] {
    return done() || (atQuit == AtQuit::Return && QuitPending());
  };
  QMSG message;
  while (WaitForMessage(&message, true, stop))
    WinDispatchMsg(0, &message);
  return done();
}

MRESULT WinSendMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr)
    return 0;
  return CallWindow(window, msg, mp1, mp2);
}

BOOL WinPostMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return WinPostRecordMsg(hwnd, msg, mp1, mp2, PostedRecordRelease{});
}

BOOL WinPostRecordMsg(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2, PostedRecordRelease release) {
  if (hwnd != 0 && !WindowTable::Instance().AcceptsPosts(hwnd))
    return 0;
  bool wasEmpty = false;
  {
    Queue& queue = TheQueue();
    std::lock_guard lock(queue.mutex);
    wasEmpty = queue.messages.empty();
    queue.messages.push_back(QMSG{hwnd, msg, mp1, mp2, release});
  }
  if (wasEmpty)
    Wake();
  return 1;
}

BOOL WinPeekMsg(HAB, QMSG* message, HWND filter, ULONG first, ULONG last, ULONG options) {
  if (message == nullptr)
    return 0;
  Queue& queue = TheQueue();
  std::lock_guard lock(queue.mutex);
  for (auto entry = queue.messages.begin(); entry != queue.messages.end(); ++entry) {
    if (Matches(*entry, filter, first, last)) {
      *message = *entry;
      if ((options & PM_REMOVE) != 0)
        queue.messages.erase(entry);
      return 1;
    }
  }
  return 0;
}

BOOL WinGetMsg(HAB, QMSG* message, HWND, ULONG, ULONG) {
  if (message == nullptr)
    return 0;
  WaitForMessage(message, false, [] { return false; });
  return message->msg != WM_QUIT;
}

// A window destroyed after the post was queued gets nothing, and the
// record the message carries is freed.
MRESULT WinDispatchMsg(HAB, const QMSG* message) {
  if (message == nullptr)
    return 0;
  if (message->hwnd == 0 || !WindowTable::Instance().AcceptsPosts(message->hwnd)) {
    Drop(*message);
    return 0;
  }
  return CallWindow(WindowTable::Instance().Find(message->hwnd), message->msg, message->mp1,
                    message->mp2, MessageDelivery::Posted);
}

MRESULT WinSendDlgItemMsg(HWND dialog, ULONG id, ULONG msg, MPARAM mp1, MPARAM mp2) {
  const HWND control = WinWindowFromID(dialog, id);
  if (control == 0)
    return 0;
  return WinSendMsg(control, msg, mp1, mp2);
}

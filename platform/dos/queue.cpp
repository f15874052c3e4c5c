// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Named queues private to the process.
//
// A queue is created by its reader, which alone may read it and whose close
// deletes it; writers open it by name. Elements carry a request code, a data
// length and a data address that the queue never looks into. A priority
// queue hands out the highest priority first and, among equal priorities,
// the element written first.
#include <unistd.h>

#include <condition_variable>
#include <cstring>
#include <map>
#include <memory>
#include <mutex>
#include <string>

#include "platform/dos/doscalls.h"

namespace {

constexpr ULONG HIGHEST_PRIORITY = 15;

struct Element {
  ULONG request;
  ULONG dataLength;
  PVOID data;
  BYTE priority;
};

struct Queue {
  bool byPriority = false;
  bool closed = false;
  // Keyed by (inverted priority, arrival), so the first entry is the next one.
  std::map<std::pair<ULONG, unsigned long long>, Element> elements;
  unsigned long long arrivals = 0;
  std::condition_variable written;
};

struct Handle {
  std::shared_ptr<Queue> queue;
  bool reader;
};

struct QueueTable {
  std::mutex lock;
  std::map<std::string, std::shared_ptr<Queue>> byName;
  std::map<HQUEUE, Handle> handles;
  HQUEUE lastHandle = 0;

  HQUEUE AddHandle(std::shared_ptr<Queue> queue, bool reader) {
    HQUEUE handle = ++lastHandle;
    if (handle == 0) {
      handle = ++lastHandle;
    }
    handles.emplace(handle, Handle{std::move(queue), reader});
    return handle;
  }
};

QueueTable& Table() {
  static QueueTable* table = new QueueTable;
  return *table;
}

}  // namespace

APIRET DosCreateQueue(HQUEUE* queue, ULONG flags, PCSZ name) {
  if (queue == nullptr || name == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  QueueTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  if (table.byName.count(name) != 0) {
    return ERROR_QUE_DUPLICATE;
  }
  auto created = std::make_shared<Queue>();
  created->byPriority = (flags & QUE_PRIORITY) != 0;
  table.byName.emplace(name, created);
  *queue = table.AddHandle(created, true);
  return NO_ERROR;
}

APIRET DosOpenQueue(PID* ownerPid, HQUEUE* queue, PCSZ name) {
  if (ownerPid == nullptr || queue == nullptr || name == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  QueueTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.byName.find(name);
  if (found == table.byName.end()) {
    return ERROR_QUE_NAME_NOT_EXIST;
  }
  *queue = table.AddHandle(found->second, false);
  *ownerPid = static_cast<PID>(getpid());
  return NO_ERROR;
}

APIRET DosWriteQueue(HQUEUE queue, ULONG request, ULONG dataLength, PVOID data, ULONG priority) {
  if (priority > HIGHEST_PRIORITY) {
    return ERROR_INVALID_PARAMETER;
  }
  QueueTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.handles.find(queue);
  if (found == table.handles.end() || found->second.queue->closed) {
    return ERROR_QUE_INVALID_HANDLE;
  }
  Queue& target = *found->second.queue;
  ULONG order = target.byPriority ? HIGHEST_PRIORITY - priority : 0;
  target.elements.emplace(std::make_pair(order, target.arrivals++),
                          Element{request, dataLength, data, static_cast<BYTE>(priority)});
  target.written.notify_all();
  return NO_ERROR;
}

APIRET DosReadQueue(HQUEUE queue, REQUESTDATA* request, ULONG* dataLength, PVOID* data,
                    ULONG element, BOOL wait, BYTE* priority, HEV sem) {
  (void)element;  // Only the first element is ever read.
  (void)sem;      // Reads that do not wait report an empty queue at once instead.
  if (request == nullptr || dataLength == nullptr || data == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  QueueTable& table = Table();
  std::unique_lock<std::mutex> guard(table.lock);
  auto found = table.handles.find(queue);
  if (found == table.handles.end() || !found->second.reader) {
    return ERROR_QUE_INVALID_HANDLE;
  }
  std::shared_ptr<Queue> source = found->second.queue;
  if (wait == DCWW_NOWAIT && source->elements.empty()) {
    return ERROR_QUE_EMPTY;
  }
  source->written.wait(guard, [&] { return source->closed || !source->elements.empty(); });
  if (source->elements.empty()) {
    return ERROR_QUE_INVALID_HANDLE;
  }
  auto first = source->elements.begin();
  request->pid = static_cast<PID>(getpid());
  request->ulData = first->second.request;
  *dataLength = first->second.dataLength;
  *data = first->second.data;
  if (priority != nullptr) {
    *priority = first->second.priority;
  }
  source->elements.erase(first);
  return NO_ERROR;
}

APIRET DosCloseQueue(HQUEUE queue) {
  QueueTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.handles.find(queue);
  if (found == table.handles.end()) {
    return ERROR_QUE_INVALID_HANDLE;
  }
  std::shared_ptr<Queue> closing = found->second.queue;
  bool reader = found->second.reader;
  table.handles.erase(found);
  if (reader) {
    closing->closed = true;
    closing->elements.clear();
    closing->written.notify_all();
    for (auto named = table.byName.begin(); named != table.byName.end(); ++named) {
      if (named->second == closing) {
        table.byName.erase(named);
        break;
      }
    }
  }
  return NO_ERROR;
}

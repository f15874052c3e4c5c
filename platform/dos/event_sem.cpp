// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Event semaphores: a posted flag with a count of posts since the last reset.
#include <map>
#include <mutex>

#include "platform/dos/doscalls.h"

namespace {

// Maps each live handle to its post count in one process-wide table, which every call here
// searches or changes under the table's lock. A handle that was closed or never made gets
// ERROR_INVALID_PARAMETER.
struct EventTable {
  std::mutex lock;
  std::map<HEV, ULONG> postCounts;
  HEV lastHandle = 0;
};

// Never deleted, so threads still running during process exit can go on using it.
EventTable& Table() {
  static EventTable* table = new EventTable;
  return *table;
}

}  // namespace

APIRET DosCreateEventSem(PCSZ name, HEV* hev, ULONG attributes, BOOL initiallyPosted) {
  (void)name;  // Semaphores are private to the process; a name adds nothing.
  (void)attributes;
  if (hev == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  EventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  HEV handle = ++table.lastHandle;
  // 0 is never handed out: a counter that comes round to 0 steps on to 1.
  if (handle == 0) {
    handle = ++table.lastHandle;
  }
  table.postCounts.emplace(handle, initiallyPosted ? 1 : 0);
  *hev = handle;
  return NO_ERROR;
}

APIRET DosPostEventSem(HEV hev) {
  EventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.postCounts.find(hev);
  if (found == table.postCounts.end()) {
    return ERROR_INVALID_PARAMETER;
  }
  ++found->second;
  return NO_ERROR;
}

APIRET DosResetEventSem(HEV hev, ULONG* postCount) {
  EventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  auto found = table.postCounts.find(hev);
  if (found == table.postCounts.end()) {
    return ERROR_INVALID_PARAMETER;
  }
  // Read and zeroed under one lock, so no post is lost between. Created posted, then posted twice,
  // it reports 3; a second reset reports 0.
  if (postCount != nullptr) {
    *postCount = found->second;
  }
  found->second = 0;
  return NO_ERROR;
}

APIRET DosCloseEventSem(HEV hev) {
  EventTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  return table.postCounts.erase(hev) != 0 ? NO_ERROR : ERROR_INVALID_PARAMETER;
}

// Threads over std::thread, under our own small ids.
//
// A thread ends by returning from its function. DosExit ends it early by
// unwinding to the thread's top frame with a private exception type, which
// never leaves that frame; a thread function that throws anything else ends
// the process, as an escaped exception would.
#include <cstdlib>
#include <functional>
#include <map>
#include <mutex>
#include <thread>

#include "platform/dos/doscalls.h"

namespace {

struct ThreadExit {};

thread_local bool OnOwnThread = false;

// Threads that have been created and not yet waited for. Allocated once and
// never destroyed, so that threads still running at process exit do not meet
// a destroyed table.
struct ThreadTable {
  std::mutex lock;
  std::map<TID, std::thread> threads;
  TID lastId = 0;
};

ThreadTable& Table() {
  static ThreadTable* table = new ThreadTable;
  return *table;
}

void RunThread(const std::function<void()>& body) {
  OnOwnThread = true;
  try {
    body();
  } catch (const ThreadExit&) {
  }
}

}  // namespace

APIRET DosCreateThread(TID* tid, PFNTHREAD function, ULONG argument, ULONG flags, ULONG stackSize) {
  if (function == nullptr) {
    return ERROR_INVALID_PARAMETER;
  }
  return DosCreateThread(
      tid, [function, argument] { function(argument); }, flags, stackSize);
}

APIRET DosCreateThread(TID* tid, std::function<void()> body, ULONG flags, ULONG stackSize) {
  (void)flags;
  (void)stackSize;  // The system's default stack is larger than any size asked for.
  if (tid == nullptr || !body) {
    return ERROR_INVALID_PARAMETER;
  }
  ThreadTable& table = Table();
  std::lock_guard<std::mutex> guard(table.lock);
  TID id = ++table.lastId;
  if (id == 0) {
    id = ++table.lastId;
  }
  try {
    table.threads.emplace(id, std::thread(RunThread, std::move(body)));
  } catch (const std::system_error&) {
    return ERROR_NOT_ENOUGH_MEMORY;
  }
  *tid = id;
  return NO_ERROR;
}

void DosExit(ULONG action, ULONG result) {
  (void)action;
  (void)result;
  if (!OnOwnThread) {
    std::abort();
  }
  throw ThreadExit{};
}

APIRET DosWaitThread(TID tid) {
  std::thread thread;
  {
    ThreadTable& table = Table();
    std::lock_guard<std::mutex> guard(table.lock);
    auto found = table.threads.find(tid);
    if (found == table.threads.end()) {
      return NO_ERROR;
    }
    thread = std::move(found->second);
    table.threads.erase(found);
  }
  if (thread.get_id() == std::this_thread::get_id()) {
    thread.detach();
    return NO_ERROR;
  }
  thread.join();
  return NO_ERROR;
}

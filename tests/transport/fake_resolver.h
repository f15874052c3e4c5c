// Resolvers that tests install in place of the system's (SetReverseResolver),
// so that no test depends on what the machine's DNS says or how fast.
#pragma once

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <string>
#include <thread>

#include "platform/types.h"
#include "transport/reverse_lookup.h"

namespace fake_resolver {

constexpr const char* PEER_NAME = "peer.example";

// Names every address PEER_NAME at once.
inline bool NamesEveryone(ULONG, std::string* name) {
  *name = PEER_NAME;
  return true;
}

// Knows no name for any address.
inline bool NamesNoOne(ULONG, std::string*) {
  return false;
}

// A resolver that does not answer until the test lets it: each lookup
// waits, then names its address PEER_NAME. The destructor lets every
// waiting lookup go and waits until every lookup has ended.
class Hanging {
 public:
  explicit Hanging(ReverseLookups& lookups) : lookups_(lookups) {
    std::lock_guard guard(Lock());
    Released() = false;
    Waiting() = 0;
    lookups_.SetResolver(&Resolve);
  }
  ~Hanging() {
    Release();
    while (lookups_.UnderWay() != 0) {
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    lookups_.SetResolver(nullptr);
  }
  Hanging(const Hanging&) = delete;
  Hanging& operator=(const Hanging&) = delete;

  static void Release() {
    {
      std::lock_guard guard(Lock());
      Released() = true;
    }
    Changed().notify_all();
  }
  // Lookups waiting in the resolver now.
  static int Waiters() {
    std::lock_guard guard(Lock());
    return Waiting();
  }

 private:
  static bool Resolve(ULONG, std::string* name) {
    std::unique_lock guard(Lock());
    ++Waiting();
    Changed().wait(guard, [] { return Released(); });
    --Waiting();
    *name = PEER_NAME;
    return true;
  }
  static std::mutex& Lock() {
    static std::mutex lock;
    return lock;
  }
  static std::condition_variable& Changed() {
    static std::condition_variable changed;
    return changed;
  }
  static bool& Released() {
    static bool released = false;
    return released;
  }
  static int& Waiting() {
    static int waiting = 0;
    return waiting;
  }

  ReverseLookups& lookups_;
};

}  // namespace fake_resolver

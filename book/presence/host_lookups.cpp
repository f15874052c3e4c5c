// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Host addresses looked up off the window thread, and the answers kept.
#include "book/presence/host_lookups.h"

#include <algorithm>
#include <chrono>
#include <memory>
#include <mutex>
#include <string>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

#include "platform/win/pmwin.h"
#include "transport/host_address.h"

namespace {

using Clock = std::chrono::steady_clock;

// A resolver that hangs holds a thread until it answers; past this many at
// once further names wait for a later refresh.
constexpr int LOOKUPS_AT_ONCE = 4;
// How long an answer is believed: a host that moved to another address is
// matched again after this.
constexpr auto ANSWER_KEPT = std::chrono::minutes(2);
// More hosts than an address book holds; past this the answers are
// forgotten and looked up again when needed.
constexpr std::size_t ANSWERS_KEPT = 2048;

struct Answer {
  HostLookup state = HostLookup::Pending;
  ULONG address = 0;
  Clock::time_point since;
};

struct Lookups {
  std::mutex lock;
  HostResolver resolver = nullptr;
  std::unordered_map<std::string, Answer> answers;
  // Windows to tell of an answer, with their message.
  std::vector<std::pair<HWND, ULONG>> listeners;
  int running = 0;
  // Advanced whenever the answers are forgotten, so that a lookup begun
  // before does not store its answer afterwards.
  unsigned generation = 0;
};

// Shared with the lookup threads, which may outlive every window.
std::shared_ptr<Lookups> TheLookups() {
  static const auto lookups = std::make_shared<Lookups>();
  return lookups;
}

bool TransportResolver(std::string_view host, ULONG* address) {
  return ResolveHostAddress(host, address);
}

void LookUp(std::shared_ptr<Lookups> shared, std::string host, HostResolver resolver,
            unsigned generation) {
  ULONG address = 0;
  const bool found = resolver(host, &address);
  std::lock_guard guard(shared->lock);
  --shared->running;
  if (generation != shared->generation) {
    return;
  }
  shared->answers[host] = {found ? HostLookup::Found : HostLookup::NotFound, address, Clock::now()};
  for (const auto& [window, message] : shared->listeners) {
    WinPostMsg(window, message, MPVOID, MPVOID);
  }
}

void Listen(Lookups& lookups, HWND window, ULONG message) {
  const auto same = [&](const auto& listener) { return listener.first == window; };
  if (std::none_of(lookups.listeners.begin(), lookups.listeners.end(), same)) {
    lookups.listeners.emplace_back(window, message);
  }
}

}  // namespace

HostLookup LookUpHostAddress(std::string_view host, HWND window, ULONG message, ULONG* address) {
  if (ReadDottedAddress(host, address)) {
    return HostLookup::Found;
  }
  if (host.empty()) {
    return HostLookup::NotFound;
  }
  const std::shared_ptr<Lookups> shared = TheLookups();
  std::lock_guard guard(shared->lock);
  const std::string key(host);
  const auto found = shared->answers.find(key);
  if (found != shared->answers.end()) {
    const Answer& answer = found->second;
    if (answer.state == HostLookup::Pending || Clock::now() - answer.since < ANSWER_KEPT) {
      Listen(*shared, window, message);
      *address = answer.state == HostLookup::Found ? answer.address : UNRESOLVED_ADDRESS;
      return answer.state;
    }
  }
  *address = UNRESOLVED_ADDRESS;
  Listen(*shared, window, message);
  if (shared->running >= LOOKUPS_AT_ONCE) {
    return HostLookup::Pending;
  }
  if (found == shared->answers.end() && shared->answers.size() >= ANSWERS_KEPT) {
    std::erase_if(shared->answers,
                  [](const auto& entry) { return entry.second.state != HostLookup::Pending; });
  }
  const HostResolver resolver = shared->resolver != nullptr ? shared->resolver : TransportResolver;
  try {
    std::thread(LookUp, shared, key, resolver, shared->generation).detach();
  } catch (const std::system_error&) {
    return HostLookup::Pending;  // No thread to be had: asked again at the next refresh.
  }
  ++shared->running;
  shared->answers[key] = {HostLookup::Pending, 0, Clock::now()};
  return HostLookup::Pending;
}

void StopHostLookupNotices(HWND window) {
  const std::shared_ptr<Lookups> shared = TheLookups();
  std::lock_guard guard(shared->lock);
  std::erase_if(shared->listeners, [&](const auto& listener) { return listener.first == window; });
}

void SetHostResolver(HostResolver resolver) {
  const std::shared_ptr<Lookups> shared = TheLookups();
  std::lock_guard guard(shared->lock);
  shared->resolver = resolver;
  shared->answers.clear();
  ++shared->generation;
}

// Reverse lookups on threads of their own, and the names they found.
#include "transport/reverse_lookup.h"

#include <netdb.h>
#include <netinet/in.h>
#include <sys/eventfd.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <system_error>
#include <thread>
#include <unordered_map>
#include <utility>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

// A resolver that hangs holds a thread until it answers; this many may be
// held at once before further addresses simply go unnamed for the moment.
constexpr int LOOKUPS_AT_ONCE = 8;
// How long an answer is believed; a host renamed meanwhile shows its old
// name until then.
constexpr auto ANSWER_KEPT = std::chrono::minutes(10);
// More addresses than a listener meets in a day; past this the answers are
// forgotten and looked up again when needed.
constexpr std::size_t ANSWERS_KEPT = 4096;

struct Answer {
  HostNameState state = HostNameState::Unknown;
  std::string name;
  Clock::time_point since;
};

}  // namespace

struct ReverseLookups::State {
  std::mutex lock;
  ReverseResolver resolver = nullptr;
  std::unordered_map<ULONG, Answer> answers;
  std::vector<int> watchers;
  // Windows told of a finished lookup by a posted message, and the poster
  // they were registered with: a lookup thread may outlive its transport.
  std::vector<std::pair<HWND, ULONG>> watchingWindows;
  PostFunction windowPoster = nullptr;
  std::condition_variable finished;
  int running = 0;
  // Advanced by Forget, so that a lookup begun before it does not
  // store its answer afterwards.
  std::uint64_t generation = 0;
};

namespace {

using Lookups = ReverseLookups::State;

bool SystemResolver(ULONG address, std::string* name) {
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_addr.s_addr = address;
  char host[NI_MAXHOST];
  if (getnameinfo(reinterpret_cast<const sockaddr*>(&peer), sizeof peer, host, sizeof host, nullptr,
                  0, NI_NAMEREQD) != 0) {
    return false;
  }
  *name = host;
  return true;
}

bool Fresh(const Answer& answer, Clock::time_point now) {
  return answer.state == HostNameState::Pending ||
         ((answer.state == HostNameState::Named || answer.state == HostNameState::Unnamed) &&
          now - answer.since < ANSWER_KEPT);
}

void Announce(const Lookups& lookups, ULONG address) {
  for (int watcher : lookups.watchers) {
    eventfd_write(watcher, 1);
  }
  for (const auto& [window, message] : lookups.watchingWindows) {
    lookups.windowPoster(window, message, MPFROMLONG(address), MPVOID, PostedRecordRelease{});
  }
}

void LookUp(std::shared_ptr<Lookups> shared, ULONG address, ReverseResolver resolver,
            std::uint64_t generation) {
  std::string name;
  const bool named = resolver(address, &name);
  Lookups& lookups = *shared;
  std::lock_guard guard(lookups.lock);
  --lookups.running;
  if (generation == lookups.generation) {
    Answer& answer = lookups.answers[address];
    answer.state = named ? HostNameState::Named : HostNameState::Unnamed;
    answer.name = named ? name : std::string();
    answer.since = Clock::now();
  }
  Announce(lookups, address);
  lookups.finished.notify_all();
}

// Makes room for one more answer by forgetting every finished one; lookups
// under way are kept, so that their waiters still hear of them.
void ForgetFinishedAnswers(Lookups& lookups) {
  for (auto entry = lookups.answers.begin(); entry != lookups.answers.end();) {
    entry = entry->second.state == HostNameState::Pending ? std::next(entry)
                                                          : lookups.answers.erase(entry);
  }
}

}  // namespace

ReverseLookups::ReverseLookups() : state_(std::make_shared<State>()) {}

void ReverseLookups::SetResolver(ReverseResolver resolver) {
  std::lock_guard guard(state_->lock);
  state_->resolver = resolver;
}

std::optional<Clock::time_point> ReverseLookups::Begin(ULONG address) {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  const Clock::time_point now = Clock::now();
  auto found = lookups.answers.find(address);
  if (found != lookups.answers.end() && Fresh(found->second, now)) {
    if (found->second.state == HostNameState::Pending) {
      return found->second.since;
    }
    return std::nullopt;
  }
  if (lookups.running >= LOOKUPS_AT_ONCE) {
    return std::nullopt;
  }
  if (found == lookups.answers.end() && lookups.answers.size() >= ANSWERS_KEPT) {
    ForgetFinishedAnswers(lookups);
  }
  ReverseResolver resolver = lookups.resolver;
  try {
    std::thread(LookUp, state_, address, resolver != nullptr ? resolver : SystemResolver,
                lookups.generation)
        .detach();
  } catch (const std::system_error&) {
    return std::nullopt;  // No thread to be had: the address stays unnamed for now.
  }
  ++lookups.running;
  lookups.answers[address] = Answer{HostNameState::Pending, std::string(), now};
  return now;
}

HostNameState ReverseLookups::Known(ULONG address, std::string* name) {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  auto found = lookups.answers.find(address);
  if (found == lookups.answers.end() || !Fresh(found->second, Clock::now())) {
    return HostNameState::Unknown;
  }
  if (found->second.state == HostNameState::Named) {
    *name = found->second.name;
  }
  return found->second.state;
}

void ReverseLookups::Await(ULONG address, Clock::time_point deadline) {
  if (!Begin(address)) {
    return;
  }
  Lookups& lookups = *state_;
  std::unique_lock guard(lookups.lock);
  lookups.finished.wait_until(guard, deadline, [&] {
    auto found = lookups.answers.find(address);
    return found == lookups.answers.end() || found->second.state != HostNameState::Pending;
  });
}

void ReverseLookups::Watch(int eventDescriptor) {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  lookups.watchers.push_back(eventDescriptor);
}

void ReverseLookups::Unwatch(int eventDescriptor) {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  auto& watchers = lookups.watchers;
  watchers.erase(std::remove(watchers.begin(), watchers.end(), eventDescriptor), watchers.end());
}

void ReverseLookups::AnnounceTo(HWND window, ULONG message, PostFunction post) {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  if (post != nullptr) {
    lookups.windowPoster = post;
    lookups.watchingWindows.emplace_back(window, message);
  }
}

void ReverseLookups::StopAnnouncingTo(HWND window) {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  auto& windows = lookups.watchingWindows;
  windows.erase(std::remove_if(windows.begin(), windows.end(),
                               [window](const auto& watching) { return watching.first == window; }),
                windows.end());
}

void ReverseLookups::Forget() {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  lookups.answers.clear();
  ++lookups.generation;
}

int ReverseLookups::UnderWay() {
  Lookups& lookups = *state_;
  std::lock_guard guard(lookups.lock);
  return lookups.running;
}

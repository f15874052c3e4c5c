// One delivery per host, on a few threads of their own.
//
// The threads only collect statuses; the texts are made on the calling
// thread, since StatusText formats addresses in one shared buffer.
#include "sender/host_delivery.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include "transport/note_delivery.h"
#include "transport/status.h"
#include "transport/transport.h"

namespace {

// The outcomes of all hosts, filled by the delivery threads.
class Outcomes {
 public:
  explicit Outcomes(std::size_t count) : outcomes_(count) {}

  void Put(std::size_t index, HostOutcome outcome) {
    {
      std::lock_guard guard(lock_);
      outcomes_[index] = std::move(outcome);
    }
    ready_.notify_all();
  }

  // Waits for the outcome of index and hands it out.
  HostOutcome Take(std::size_t index) {
    std::unique_lock guard(lock_);
    ready_.wait(guard, [&] { return outcomes_[index].has_value(); });
    return *outcomes_[index];
  }

 private:
  std::mutex lock_;
  std::condition_variable ready_;
  std::vector<std::optional<HostOutcome>> outcomes_;
};

// Delivers to the hosts not yet taken until none is left.
void DeliverRemaining(Transport& transport, const std::vector<std::string>& hosts,
                      unsigned short port, const std::string& message,
                      std::atomic<std::size_t>* next, Outcomes* outcomes) {
  for (std::size_t index = next->fetch_add(1); index < hosts.size(); index = next->fetch_add(1)) {
    outcomes->Put(index, DeliverToHost(transport, hosts[index], port, message));
  }
}

}  // namespace

HostOutcome DeliverToHost(Transport& transport, const std::string& host, unsigned short port,
                          const std::string& message) {
  HostOutcome outcome;
  DeliveryReport report;
  report.status = [&outcome](ULONG code, ULONG value) {
    outcome.statuses.emplace_back(code, value);
  };
  report.autoReply = [&outcome](std::string_view body, ULONG) {
    outcome.hasAutoReply = true;
    outcome.autoReply = body;
  };
  report.closedUnanswered = [&outcome] { outcome.closedUnanswered = true; };
  // No socket means no slot here; the text of that status shows no value.
  constexpr ULONG NO_SLOT_VALUE = 0;
  outcome.delivered =
      DeliverNoteMessage(transport, host, port, message, NO_SLOT_VALUE, report) == ST_SENT;
  return outcome;
}

void DeliverToHosts(Transport& transport, const std::vector<std::string>& hosts,
                    unsigned short port, const std::string& message,
                    const std::function<void(std::size_t index, const HostOutcome&)>& show) {
  Outcomes outcomes(hosts.size());
  std::atomic<std::size_t> next{0};
  const std::size_t wanted = std::min<std::size_t>(hosts.size(), SLOT_COUNT);
  std::vector<std::thread> threads;
  for (std::size_t started = 0; started < wanted; ++started) {
    try {
      threads.emplace_back(DeliverRemaining, std::ref(transport), std::cref(hosts), port,
                           std::cref(message), &next, &outcomes);
    } catch (const std::system_error&) {
      break;
    }
  }
  // Without a thread of its own the work is done here, before the showing.
  if (threads.empty()) {
    DeliverRemaining(transport, hosts, port, message, &next, &outcomes);
  }
  for (std::size_t index = 0; index < hosts.size(); ++index) {
    show(index, outcomes.Take(index));
  }
  for (std::thread& thread : threads) {
    thread.join();
  }
}

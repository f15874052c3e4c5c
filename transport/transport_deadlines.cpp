// The deadlines in force, read by every transport thread at each use.
#include "transport/transport_deadlines.h"

#include <mutex>

namespace {

std::mutex DeadlineLock;
TransportDeadlines Deadlines;

}  // namespace

TransportDeadlines CurrentTransportDeadlines() {
  std::lock_guard<std::mutex> guard(DeadlineLock);
  return Deadlines;
}

void SetTransportDeadlines(const TransportDeadlines& deadlines) {
  std::lock_guard<std::mutex> guard(DeadlineLock);
  Deadlines = deadlines;
}

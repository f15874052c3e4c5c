// Delivering one note message to every host given, several at once, with
// the transport's own delivery and deadlines.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/types.h"

// What one host's delivery came to, as the transport reported it.
struct HostOutcome {
  std::vector<std::pair<ULONG, ULONG>> statuses;  // Code and value, in order.
  bool delivered = false;                         // The host answered "OK".
  bool closedUnanswered = false;  // The host closed the connection without a byte of answer.
  bool hasAutoReply = false;
  std::string autoReply;  // The body of the automatic reply, as received.
};

class Transport;

// Delivers message to host within transport's deadlines.
HostOutcome DeliverToHost(Transport& transport, const std::string& host, unsigned short port,
                          const std::string& message);

// Delivers message to every host, at most as many at once as a copy runs
// send workers, and hands each outcome to show on the calling thread, in the
// order of hosts, as soon as it and every outcome before it are there.
void DeliverToHosts(Transport& transport, const std::vector<std::string>& hosts,
                    unsigned short port, const std::string& message,
                    const std::function<void(std::size_t index, const HostOutcome&)>& show);

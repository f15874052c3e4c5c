// Delivering one composed note message to one recipient: the host resolved,
// a connection of its own, the message written and the answer read, each
// within the transport's deadlines. The send worker and the command-line
// sender both deliver through this, so one event always gives one status.
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/types.h"

class Transport;

// How a delivery tells its caller what happens.
struct DeliveryReport {
  // Each step's status code and value, as the send worker posts them.
  std::function<void(ULONG code, ULONG value)> status;
  // The body of an answer that carried an automatic reply (everything after
  // its first four bytes) and the address it came from; called after
  // ST_SENT. May be empty when the caller has no use for replies.
  std::function<void(std::string_view body, ULONG address)> autoReply;
  // Called before ST_NOT_SENT when the recipient closed the connection
  // without a byte of answer. May be empty.
  std::function<void()> closedUnanswered;
};

// Delivers message to recipient (a host text for ResolveHostAddress) at
// port. The statuses, in order: ST_HOST_NOT_FOUND (UNRESOLVED_ADDRESS) when
// the host does not resolve; ST_NO_SOCKET (noSocketValue) when no socket
// can be had; ST_CONNECT_FAILED (the address); or ST_CONNECTED (the
// address) followed by ST_SEND_FAILED (the address), ST_NOT_SENT (the
// address) or ST_SENT (the message length). Returns the last status code:
// the note was delivered when it is ST_SENT. Blocks for as long as the
// resolver and transport's deadlines let it, or until its stop begins.
ULONG DeliverNoteMessage(Transport& transport, std::string_view recipient, unsigned short port,
                         const std::string& message, ULONG noSocketValue,
                         const DeliveryReport& report);

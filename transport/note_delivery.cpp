// One note message to one recipient over a connection of its own.
#include "transport/note_delivery.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "settings/debug_log.h"
#include "transport/host_address.h"
#include "transport/socket_wait.h"
#include "transport/status.h"
#include "transport/transport_object.h"
#include "transport/wire.h"

namespace {

// Reads the answer to a message sent and reports the outcome.
ULONG TakeAnswer(int socket, ULONG address, std::size_t messageLength, int timeoutMs,
                 int stopDescriptor, const DeliveryReport& report) {
  char answer[ANSWER_CAPACITY + 1] = {};
  bool closed = false;
  long count =
      ReadAnswerWithin(socket, answer, ANSWER_CAPACITY, timeoutMs, stopDescriptor, &closed);
  WriteDebugLineF("nchars=%d, [%-.256s]", static_cast<int>(count), answer);
  AnswerReading reading =
      ReadAnswer(std::string_view(answer, count > 0 ? static_cast<std::size_t>(count) : 0));
  if (!reading.delivered) {
    if (count == 0 && closed && report.closedUnanswered) {
      report.closedUnanswered();
    }
    report.status(ST_NOT_SENT, address);
    return ST_NOT_SENT;
  }
  report.status(ST_SENT, static_cast<ULONG>(messageLength));
  if (!reading.body.empty() && report.autoReply) {
    report.autoReply(reading.body, address);
  }
  return ST_SENT;
}

// Connects, sends the message and reads the answer on a socket of its own.
// The message goes out the moment the connection stands and is reported
// right after: the receiver, woken by the connection, then finds the bytes
// there instead of waiting for them while statuses and debug lines are
// written.
ULONG Exchange(Transport& transport, int socket, ULONG address, unsigned short port,
               const std::string& message, const DeliveryReport& report) {
  const TransportDeadlines deadlines = transport.Deadlines();
  const int stop = transport.StopDescriptor();
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(port);
  peer.sin_addr.s_addr = address;
  if (ConnectWithin(socket, peer, deadlines.connectMs, stop) != 0) {
    report.status(ST_CONNECT_FAILED, address);
    return ST_CONNECT_FAILED;
  }
  long sent = SendWithin(socket, message.data(), message.size(), deadlines.sendMs, stop);
  WriteDebugLine(message.c_str());
  report.status(ST_CONNECTED, address);
  if (sent != static_cast<long>(message.size())) {
    report.status(ST_SEND_FAILED, address);
    return ST_SEND_FAILED;
  }
  return TakeAnswer(socket, address, message.size(), deadlines.answerMs, stop, report);
}

}  // namespace

ULONG DeliverNoteMessage(Transport& transport, std::string_view recipient, unsigned short port,
                         const std::string& message, ULONG noSocketValue,
                         const DeliveryReport& report) {
  ULONG address = UNRESOLVED_ADDRESS;
  if (!ResolveHostAddress(recipient, &address)) {
    report.status(ST_HOST_NOT_FOUND, UNRESOLVED_ADDRESS);
    return ST_HOST_NOT_FOUND;
  }
  const int socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (socket < 0) {
    report.status(ST_NO_SOCKET, noSocketValue);
    return ST_NO_SOCKET;
  }
  const ULONG outcome = Exchange(transport, socket, address, port, message, report);
  close(socket);
  return outcome;
}

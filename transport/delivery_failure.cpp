// The record of an undelivered note, from the send worker to the main window.
#include "transport/delivery_failure.h"

#include <algorithm>
#include <cstring>

#include "settings/debug_log.h"
#include "transport/post.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"

namespace {

// Both texts lie in the same block as the record, one after the other from this offset, each ended
// by a zero byte.
constexpr std::size_t RECIPIENT_OFFSET = offsetof(DeliveryFailure, recipient);
// A recipient longer than any host the address book holds is cut.
constexpr std::size_t RECIPIENT_LONGEST = 511;
// As long as the longest note a request carries.
constexpr std::size_t NOTE_LONGEST = 4095;

}  // namespace

// ST_SENT is not in the list, so a record made by ReportDelivered is told apart from a failure
// here.
bool IsDeliveryFailure(ULONG code) {
  switch (code) {
    case ST_NOT_SENT:
    case ST_HOST_NOT_FOUND:
    case ST_NO_SOCKET:
    case ST_CONNECT_FAILED:
    case ST_SEND_FAILED:
      return true;
    default:
      return false;
  }
}

void ReportDeliveryFailure(const StatusTarget& target, ULONG code, ULONG value, ULONG port,
                           std::string_view recipient, std::string_view note) {
  recipient = recipient.substr(0, RECIPIENT_LONGEST);
  // Without a zero byte find gives npos, the largest value, so min picks NOTE_LONGEST and substr
  // stops at the note's real end.
  note = note.substr(0, std::min(note.find('\0'), NOTE_LONGEST));
  // Each text takes one more byte for its terminator: "host1" and "Hi" need 5 + 1 + 2 + 1 = 9
  // bytes past the offset.
  const auto size = static_cast<ULONG>(RECIPIENT_OFFSET + recipient.size() + 1 + note.size() + 1);
  Transport& transport = *target.transport;
  auto* failure = static_cast<DeliveryFailure*>(SubHeapAlloc(transport.MessageHeap(), size));
  if (failure == nullptr) {
    WriteDebugLine("No room to report an undelivered note");
    return;
  }
  // FreeDeliveryFailure passes self and size to FreeBlock, so both must be set before the record
  // can be freed.
  failure->self = failure;
  failure->size = size;
  failure->requestWindow = target.requestWindow;
  failure->code = code;
  failure->value = value;
  failure->port = port;
  failure->looks = 0;
  char* text = reinterpret_cast<char*>(failure) + RECIPIENT_OFFSET;
  // An empty text may have no storage at all: memcpy is given none then.
  if (!recipient.empty()) {
    std::memcpy(text, recipient.data(), recipient.size());
  }
  text[recipient.size()] = '\0';
  if (!note.empty()) {
    std::memcpy(text + recipient.size() + 1, note.data(), note.size());
  }
  text[recipient.size() + 1 + note.size()] = '\0';
  for (int attempt = 0; attempt < MAIN_WINDOW_POST_ATTEMPTS; ++attempt) {
    if (transport.Post(target.mainWindow, UM_DELIVERY_FAILED, MPFROMP(failure), MPFROMLONG(size),
                       transport.DeliveryFailureRelease())) {
      // Once a post succeeds the record is no longer this function's to free; it is freed below
      // only when every attempt has failed.
      return;
    }
  }
  WriteDebugLine("Main window gone, undelivered note not reported");
  FreeDeliveryFailure(transport, failure);
}

// A success travels as the same record and message, told apart by its code.
void ReportDelivered(const StatusTarget& target, ULONG port, std::string_view recipient) {
  ReportDeliveryFailure(target, ST_SENT, 0, port, recipient);
}

// Reads no further than size, even when no terminator is found: the view then covers all the
// remaining bytes. It points into the record, so it must not outlive it.
std::string_view DeliveryFailureRecipient(const DeliveryFailure* failure, std::size_t size) {
  if (failure == nullptr || size <= RECIPIENT_OFFSET) {
    return {};
  }
  const char* text = reinterpret_cast<const char*>(failure) + RECIPIENT_OFFSET;
  const std::size_t room = size - RECIPIENT_OFFSET;
  const void* end = std::memchr(text, '\0', room);
  return {text,
          end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : room};
}

std::string_view DeliveryFailureNote(const DeliveryFailure* failure, std::size_t size) {
  const std::string_view recipient = DeliveryFailureRecipient(failure, size);
  const std::size_t start = RECIPIENT_OFFSET + recipient.size() + 1;
  // If the recipient had no terminator, start is one past size and the note comes back empty. The
  // null check also has to precede the pointer arithmetic below.
  if (failure == nullptr || size <= start) {
    return {};
  }
  const char* text = reinterpret_cast<const char*>(failure) + start;
  const std::size_t room = size - start;
  const void* end = std::memchr(text, '\0', room);
  return {text,
          end != nullptr ? static_cast<std::size_t>(static_cast<const char*>(end) - text) : room};
}

void FreeDeliveryFailure(Transport& transport, DeliveryFailure* failure) {
  if (failure != nullptr) {
    transport.FreeBlock(failure->self, failure->size);
  }
}

// Handing notes to the send workers: one request per recipient, written to
// the queue of an idle worker if one comes free within two short pauses,
// else to the next worker in turn. The window thread pauses only while
// every worker is busy; a request written to a queue wakes its worker at
// once, so nothing is gained by waiting after the write.
#include "transport/send_queue.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/note_record.h"
#include "transport/request_text.h"
#include "transport/transport.h"
#include "transport/transport_object.h"

namespace {

constexpr USHORT NO_QUEUE = 0xFFFF;
constexpr ULONG REQUEST_PRIORITY = 7;
constexpr ULONG PAUSE_MS = 100;
constexpr int ROUND_ROBIN_PASS = 2;

std::vector<std::string_view> SplitRecipients(std::string_view list) {
  std::vector<std::string_view> pieces;
  while (!list.empty()) {
    std::size_t end = list.find(';');
    std::string_view piece = list.substr(0, end);
    if (!piece.empty()) {
      pieces.push_back(piece);
    }
    list = end == std::string_view::npos ? std::string_view() : list.substr(end + 1);
  }
  return pieces;
}

// The first idle worker; else, after two pauses in which none came free,
// the next in turn. A table of one slot always takes that slot, so only a
// table whose every worker is busy ever pauses.
int ChooseSlot(Transport& transport) {
  for (int pass = 0;; ++pass) {
    int count = transport.SlotCount();
    if (count == 1) {
      return 0;
    }
    for (int slot = 0; slot < count; ++slot) {
      if (transport.Slot(slot).workerIdle.load() == 1) {
        return slot;
      }
    }
    if (pass == ROUND_ROBIN_PASS) {
      return transport.TakeTurn();
    }
    DosSleep(PAUSE_MS);
  }
}

}  // namespace

std::size_t CountRecipients(const char* recipients) {
  return SplitRecipients(recipients != nullptr ? recipients : "").size();
}

USHORT QueueNote(Transport& transport, HWND window, ULONG port, const char* recipients,
                 const char* text) {
  std::string name = SettingValue(SET_MY_NAME);
  std::string_view note = text != nullptr ? text : "";
  std::vector<std::string_view> pieces = SplitRecipients(recipients != nullptr ? recipients : "");
  if (pieces.empty()) {
    return QUEUE_NO_RECIPIENT;
  }
  USHORT result = NO_ERROR;
  for (std::string_view recipient : pieces) {
    std::string request;
    USHORT sent = QUEUE_TEXT_TOO_LONG;
    if (ComposeRequestText(port, recipient, name, note, &request)) {
      sent = SendToThread(transport, static_cast<ULONG>(ListenPort.load()), window, request.size(),
                          request.c_str());
    } else {
      WriteDebugLine("COMMS:Request text too long, not queued");
    }
    if (sent != NO_ERROR) {
      result = sent;
    }
  }
  return result;
}

USHORT SendToThread(Transport& transport, ULONG port, HWND window, std::size_t length,
                    const char* text) {
  if (text == nullptr || length + 1 > REQUEST_TEXT_BUFFER) {
    return QUEUE_TEXT_TOO_LONG;
  }
  if (transport.SlotCount() == 0) {
    return NO_QUEUE;
  }
  int slot = ChooseSlot(transport);
  SocketSlot& entry = transport.Slot(slot);
  if (entry.queueHandle.load() == 0) {
    transport.OpenSendQueue(slot);
    if (entry.queueHandle.load() == 0) {
      return NO_QUEUE;
    }
  }
  const ULONG size = static_cast<ULONG>(SendRequestSize(length));
  SendRequest* record = transport.MakeSendRequest(window, std::string_view(text, length));
  WriteDebugLineF("COMMS:Sending Msg:Port=%d, Len=%ld, Data=%ld, MQ=%d, Thread=%d",
                  static_cast<int>(port), static_cast<long>(size),
                  static_cast<long>(reinterpret_cast<std::intptr_t>(text)),
                  static_cast<int>(reinterpret_cast<std::intptr_t>(record)), slot);
  WriteDebugLine(text);
  if (record == nullptr) {
    return QUEUE_NO_MEMORY;
  }
  entry.workerIdle.store(0);
  APIRET written =
      DosWriteQueue(entry.queueHandle.load(), REQ_SEND_NOTE, size, record, REQUEST_PRIORITY);
  WriteDebugLineF("DosWriteQueue RC=%d", static_cast<int>(written));
  if (written != NO_ERROR) {
    transport.FreeSendRequest(record);
  }
  return static_cast<USHORT>(written);
}

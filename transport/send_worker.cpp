// The send worker: one request at a time from the slot's queue, each a note
// delivered to one recipient over its own connection.
#include "transport/send_worker.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <string>

#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/delivery_failure.h"
#include "transport/host_address.h"
#include "transport/note_delivery.h"
#include "transport/note_record.h"
#include "transport/request_text.h"
#include "transport/socket_table.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "transport/wire.h"

namespace {

// The request just read, checked: a record of the size the queue says, whose
// text ends with its zero inside the record.
const SendRequest* CheckedRequest(const WorkerContext& context) {
  // At least one byte must follow the header, so that the subtraction for memchr below cannot wrap
  // and there is a byte to search. The shortest record that passes is the header and a single
  // zero, an empty text.
  if (context.data == nullptr || context.dataLength < SEND_REQUEST_HEADER + 1) {
    return nullptr;
  }
  const auto* record = static_cast<const SendRequest*>(context.data);
  const char* text = reinterpret_cast<const char*>(record) + SEND_REQUEST_HEADER;
  // The length the sender recorded must equal the one the queue reports, and the search for the
  // zero stays within it. After this the text can be read as a C string without leaving the block.
  if (record->Len != context.dataLength ||
      std::memchr(text, '\0', context.dataLength - SEND_REQUEST_HEADER) == nullptr) {
    return nullptr;
  }
  return record;
}

// Only for a record that CheckedRequest has returned: nothing here checks that the text ends.
const char* RequestText(const SendRequest* record) {
  return reinterpret_cast<const char*>(record) + SEND_REQUEST_HEADER;
}

// The block goes back with the length the queue gave for it, so this must run before another
// DosReadQueue overwrites data and dataLength. Clearing data makes a second call do nothing.
void FreeRequest(WorkerContext& context) {
  if (context.data != nullptr) {
    context.target.transport->FreeBlock(context.data, context.dataLength);
  }
  context.data = nullptr;
}

// A string_view need not end with a zero, which the debug log's C string does, hence the copy.
void WriteField(std::string_view field) {
  WriteDebugLine(std::string(field).c_str());
}

// Hands the automatic-reply body to the main window in a NoteRecord. The
// display names the replying host, so its name is looked up here first,
// for a while at most, rather than by the window.
void HandOverReply(WorkerContext& context, std::string_view body, ULONG address) {
  Transport& transport = *context.target.transport;
  if (SettingIsOn(SET_REVERSE_LOOKUP)) {
    // The wait is counted from the reply's arrival. Await returns no result: the reply is handed
    // over whether or not a name came in time.
    const auto bound = std::chrono::milliseconds(transport.Deadlines().reverseLookupMs);
    transport.Lookups().Await(address, std::chrono::steady_clock::now() + bound);
  }
  ULONG size = static_cast<ULONG>(body.size() + 4 + AUTO_REPLY_EXTRA);
  auto* record = static_cast<NoteRecord*>(SubHeapAlloc(transport.MessageHeap(), size));
  // With the heap full the reply is dropped without a status. The callback returns nothing, so the
  // delivery is not told.
  if (record == nullptr) {
    return;
  }
  record->self = record;
  record->size = size;
  record->peerAddress = address;
  // Numbers start at 1 in each worker, so two workers can both hand over a reply numbered 1.
  record->sequence = context.replySequence++;
  char* text = NoteRecordText(record);
  std::memcpy(text, body.data(), body.size());
  text[body.size()] = '\0';
  // The record is filled in completely before it is posted, because the window may read it on its
  // own thread at once.
  transport.PostNoteRecord(context.target.mainWindow, UM_AUTOREPLY_RECEIVED, record);
}

// Takes one checked request from text to outcome. The record is freed by ProcessQue only after
// this returns, so the text stays valid throughout, on the early returns too.
void CarryOut(WorkerContext& context, const SendRequest* record) {
  WriteDebugLine("Message Queued...");
  UserStatus(context.target, ST_QUEUED, context.slotPort);
  const char* text = RequestText(record);
  WriteDebugLine(text);
  Transport& transport = *context.target.transport;
  // Looked at before any connection is made, so that requests read during a stop are used up
  // quickly.
  if (transport.Stopping()) {
    WriteDebugLine("ProcessQUE:Transport stopping, request dropped");
    return;
  }
  RequestFields fields;
  if (!CutRequestFields(text, &fields)) {
    WriteDebugLine("ProcessQUE:Request text has fewer than three separators, refused");
    // Without its fields the request names no recipient, so there is a status but no failure
    // report, unlike the overlong message below.
    UserStatus(context.target, ST_NOT_SENT, UNRESOLVED_ADDRESS);
    return;
  }
  WriteField(fields.port);
  WriteField(fields.recipient);
  WriteField(fields.name);
  WriteField(fields.note);
  std::string message;
  if (!ComposeNoteMessage(fields.name, fields.note, &message)) {
    WriteDebugLine("ProcessQUE:Note message longer than 4095 bytes, refused");
    UserStatus(context.target, ST_SEND_FAILED, UNRESOLVED_ADDRESS);
    ReportDeliveryFailure(context.target, ST_SEND_FAILED, UNRESOLVED_ADDRESS,
                          RequestPort(fields.port), fields.recipient, fields.note);
    return;
  }
  // Keeps the value of the latest status, so that a failure report can carry it; it stays 0 if the
  // delivery gives none. Both callbacks hold references to locals of this call, so report must not
  // outlive it.
  ULONG lastValue = 0;
  DeliveryReport report;
  report.status = [&context, &lastValue](ULONG code, ULONG value) {
    lastValue = value;
    UserStatus(context.target, code, value);
  };
  report.autoReply = [&context](std::string_view body, ULONG address) {
    HandOverReply(context, body, address);
  };
  const unsigned short port = RequestPort(fields.port);
  const ULONG outcome = DeliverNoteMessage(transport, fields.recipient, port, message,
                                           static_cast<ULONG>(context.slot), report);
  // A delivery cut short by the program's own end is no failure to tell:
  // nothing is left to show it.
  if (IsDeliveryFailure(outcome) && !transport.Stopping()) {
    ReportDeliveryFailure(context.target, outcome, lastValue, port, fields.recipient, fields.note);
  } else if (outcome == ST_SENT && !transport.Stopping()) {
    ReportDelivered(context.target, port, fields.recipient);
  }
}

// Returns the records of requests still queued to the heap; closing the
// queue would otherwise lose them with their blocks.
void DropQueuedRequests(WorkerContext& context) {
  // DCWW_NOWAIT makes the read fail once the queue is empty, which ends the loop. A waiting read
  // would hang the closing worker here.
  while (DosReadQueue(context.queue, &context.request, &context.dataLength, &context.data, 0,
                      DCWW_NOWAIT, &context.priority, context.event) == NO_ERROR) {
    FreeRequest(context);
  }
}

// Ends the worker for good: both queue handles closed, the slot told.
void CloseDown(WorkerContext& context) {
  SocketSlot& slot = context.target.transport->Slot(context.slot);
  DropQueuedRequests(context);
  // Taken and zeroed in one step: a SendToThread that loads the handle afterwards finds 0, not a
  // closed handle.
  HQUEUE writer = slot.queueHandle.exchange(0);
  WriteDebugLineF("DosCloseQue [que] RC=%d", static_cast<int>(DosCloseQueue(writer)));
  WriteDebugLineF("DosCloseQue [RQueue] RC=%d", static_cast<int>(DosCloseQueue(context.queue)));
  context.queue = 0;
  slot.sendTid.store(0);
  WriteDebugLine("Exiting thread!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!");
  UserStatus(context.target, ST_WORKER_CLOSED, static_cast<ULONG>(context.slot));
}

}  // namespace

// Blocks until a request comes. Whatever its kind, its block is freed before this returns, and End
// is returned only after CloseDown has run.
WorkerStep ProcessQue(WorkerContext& context) {
  SocketSlot& slot = context.target.transport->Slot(context.slot);
  APIRET read = DosReadQueue(context.queue, &context.request, &context.dataLength, &context.data, 0,
                             DCWW_WAIT, &context.priority, context.event);
  if (read != NO_ERROR) {
    WriteDebugLineF("ProcessQUE:DosReadQueue RC=%d, worker ends", static_cast<int>(read));
    // A failed read brought no block, so the pointer is cleared, not freed.
    context.data = nullptr;
    CloseDown(context);
    return WorkerStep::End;
  }
  // SendToThread clears the flag before it writes, but the worker's loop sets it to 1 again before
  // every read. With a second request already queued, the worker would otherwise look idle all
  // through that delivery.
  slot.workerIdle.store(0);
  const SendRequest* record = CheckedRequest(context);
  if (record != nullptr) {
    ULONG firstBytes = 0;
    // The text may be shorter than a ULONG: an empty one has only its zero, so one byte is copied
    // and the rest of firstBytes stays 0.
    std::memcpy(&firstBytes, RequestText(record),
                std::min<std::size_t>(sizeof firstBytes, record->Len - SEND_REQUEST_HEADER));
    WriteDebugLineF("ProcessQUE:Req=%ld, Set=%d, hwnd=%ld, Len=%ld, Data=%ld",
                    static_cast<long>(record->Req), static_cast<int>(record->Set),
                    static_cast<long>(record->hwnd), static_cast<long>(record->Len),
                    static_cast<long>(firstBytes));
    // Stays in force after this request: later statuses, the loop's ST_CLEAR included, go to this
    // window until another valid record names its own.
    context.target.requestWindow = record->hwnd;
  }
  // Tested without regard to record, since a close request needs no valid text. Its block is freed
  // first because CloseDown reads the queue again into the same context.
  if (context.request.ulData == REQ_CLOSE_WORKER) {
    FreeRequest(context);
    CloseDown(context);
    return WorkerStep::End;
  }
  if (context.request.ulData == REQ_SEND_NOTE && record != nullptr) {
    CarryOut(context, record);
  } else if (context.request.ulData == REQ_SEND_NOTE) {
    WriteDebugLine("ProcessQUE:Malformed send request, refused");
  }
  FreeRequest(context);
  return WorkerStep::Continue;
}

void SendThread(Transport& transport, int slotIndex) {
  SocketSlot& slot = transport.Slot(slotIndex);
  WorkerContext context;
  context.slot = slotIndex;
  context.target.transport = &transport;
  context.target.mainWindow = slot.window.load();
  context.target.requestWindow = context.target.mainWindow;
  context.slotPort = slot.port.load();
  // Not idle until the queue exists, so that ChooseSlot does not pick this slot as an idle one too
  // early.
  slot.workerIdle.store(0);
  WriteDebugLineF("Starting Sending Thread! Socket [%ld] ix=%d",
                  static_cast<long>(context.slotPort), context.slot);
  UserStatus(context.target, ST_SEND_STARTING, context.slotPort);
  char name[64];
  SlotQueueName(context.slot, name, sizeof name);
  APIRET created = DosCreateQueue(&context.queue, QUE_PRIORITY, name);
  WriteDebugLineF("SendTHREAD:Created Queue for READ \\QUEUES\\0JOTNET\\JOTNET%ld.QUE RC=%d",
                  static_cast<long>(slotIndex), static_cast<int>(created));
  // CloseDown still clears the slot and tells the windows. The event semaphore has not been
  // created yet, so this path has none to close.
  if (created != NO_ERROR) {
    context.queue = 0;
    CloseDown(context);
    slot.workerEnded.store(true);
    return;
  }
  DosCreateEventSem(nullptr, &context.event, 0, 0);
  UserStatus(context.target, ST_SEND_READY, context.slotPort);
  for (;;) {
    slot.workerIdle.store(1);
    UserStatus(context.target, ST_CLEAR, static_cast<ULONG>(context.slot));
    if (ProcessQue(context) == WorkerStep::End) {
      break;
    }
  }
  DosCloseEventSem(context.event);
  // Stored last, after the worker has finished with its queue and semaphore; the slot is not
  // touched again.
  slot.workerEnded.store(true);
}

// Filling the records that pass between windows and threads.
#include "transport/note_record.h"

#include <cstring>

#include "transport/transport.h"

// Builds a SendRequest in a single MessageHeap block, turning away text whose total size Len could
// not hold.
SendRequest* MakeSendRequest(HWND hwnd, std::string_view text) {
  SubHeap* heap = MessageHeap();
  if (heap == nullptr || text.size() > SEND_REQUEST_TEXT_LONGEST) {
    return nullptr;
  }
  const std::size_t size = SendRequestSize(text.size());
  auto* record = static_cast<SendRequest*>(SubHeapAlloc(heap, size));
  if (record == nullptr) {
    return nullptr;
  }
  record->Req = 1;
  record->Set = 0;
  record->Len = static_cast<USHORT>(size);
  record->hwnd = hwnd;
  char* data = reinterpret_cast<char*>(record) + SEND_REQUEST_HEADER;
  // The view need not end in a zero, so one is added after the copy; Len counts it: 5 characters
  // give 12 + 5 + 1 = 18.
  std::memcpy(data, text.data(), text.size());
  data[text.size()] = '\0';
  return record;
}

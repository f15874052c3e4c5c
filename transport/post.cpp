// The poster the transport threads use to reach windows.
#include "transport/post.h"

#include "settings/debug_log.h"
#include "transport/note_record.h"
#include "transport/transport.h"
#include "transport/transport_object.h"

// Gives transport threads their way to windows through the program's Transport, and settles who
// owns a record: a taken post gives it up, a refused one leaves it with the caller.
void SetTransportPoster(PostFunction post) {
  ProgramTransport().SetPoster(post);
}

BOOL TransportPost(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  return ProgramTransport().Post(hwnd, msg, mp1, mp2);
}

bool TryPostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record) {
  Transport& transport = ProgramTransport();
  for (int attempt = 0; attempt < MAIN_WINDOW_POST_ATTEMPTS; ++attempt) {
    // Nothing here may read record after a taken post, since its receiver may already have freed
    // it.
    if (transport.Post(hwnd, msg, MPFROMP(record), MPFROMLONG(record->size),
                       transport.NoteRecordRelease())) {
      return true;
    }
  }
  return false;
}

void PostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record) {
  if (TryPostNoteRecord(hwnd, msg, record)) {
    return;
  }
  // Logged before the free, because the line reads record->sequence.
  WriteDebugLineF("Post of record %u to window %u refused, record freed",
                  static_cast<unsigned>(record->sequence), static_cast<unsigned>(hwnd));
  SubHeapFree(MessageHeap(), record->self, record->size);
}

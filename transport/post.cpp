// The poster the transport threads use to reach windows.
#include "transport/post.h"

#include <atomic>

#include "settings/debug_log.h"
#include "transport/note_record.h"
#include "transport/transport.h"

namespace {

std::atomic<PostFunction> Poster{nullptr};

}  // namespace

void SetTransportPoster(PostFunction post) {
  Poster.store(post);
}

BOOL TransportPost(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  PostFunction post = Poster.load();
  return post != nullptr ? post(hwnd, msg, mp1, mp2) : 0;
}

bool TryPostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record) {
  for (int attempt = 0; attempt < MAIN_WINDOW_POST_ATTEMPTS; ++attempt) {
    if (TransportPost(hwnd, msg, MPFROMP(record), MPFROMLONG(record->size))) {
      return true;
    }
  }
  return false;
}

void PostNoteRecord(HWND hwnd, ULONG msg, NoteRecord* record) {
  if (TryPostNoteRecord(hwnd, msg, record)) {
    return;
  }
  WriteDebugLineF("Post of record %u to window %u refused, record freed",
                  static_cast<unsigned>(record->sequence), static_cast<unsigned>(hwnd));
  SubHeapFree(MessageHeap(), record->self, record->size);
}

#include "windows/history_window.h"

#include <malloc.h>

#include <array>
#include <cstdio>
#include <cstring>
#include <map>
#include <memory>
#include <optional>
#include <string>

#include "dialog/default_dialog_proc.h"
#include "dialog/dialog.h"
#include "platform/text/shown_text.h"
#include "platform/win/announcement.h"
#include "platform/win/controls/row_list.h"
#include "resources/resource_ids.h"
#include "settings/note_log.h"
#include "settings/note_log_follower.h"
#include "windows/kept_note_states.h"
#include "windows/note_history.h"
#include "windows/reply_window.h"

namespace {

// How often the window looks at the log for new entries: a look is one
// stat of the file unless it changed.
constexpr ULONG FOLLOW_TIMER_ID = 1;
constexpr ULONG FOLLOW_MILLISECONDS = 1000;
// What the search field takes, terminator included.
constexpr LONG SEARCH_CAPACITY = 256;
// A host a reply can go to, as the reply window reads it back.
constexpr std::size_t REPLY_HOST_LONGEST = 254;

enum Column { TIME_COLUMN, KIND_COLUMN, WHO_COLUMN, HOST_COLUMN, NOTE_COLUMN };
constexpr RowListColumn COLUMNS[] = {
    {"Time", 19}, {"Kind", 9}, {"Name", 13}, {"Host", 13}, {"Note", 0},
};

// A control's place in the template's size, and how it follows the
// window's: by how much of the change in width and height it moves (x, y)
// and grows (cx, cy), in percent.
struct Follow {
  ULONG id;
  int x, y, cx, cy;
};
// The list and the note share what height the window gains, the list the
// larger part.
constexpr int NOTE_SHARE = 45;
constexpr Follow FOLLOWS[] = {
    {HISTORY_SEARCH_LABEL, 0, 100, 0, 0},
    {HISTORY_SEARCH, 0, 100, 100, 0},
    {HISTORY_LIST, 0, NOTE_SHARE, 100, 100 - NOTE_SHARE},
    {HISTORY_NOTE, 0, 0, 100, NOTE_SHARE},
    {HISTORY_REPLY, 0, 0, 0, 0},
    {HISTORY_COUNT, 0, 0, 100, 0},
    {HISTORY_CLOSE, 100, 0, 0, 0},
};

struct HistoryState {
  explicit HistoryState(std::string path)
      : follower(std::move(path)),
        history([this](std::uint64_t offset, std::uint64_t length, std::string* text) {
          return follower.ReadAt(offset, length, text);
        }) {}
  NoteLogFollower follower;
  NoteHistory history;
  // The note of the row last asked for, while the history is unchanged:
  // the cells of one row ask for it in turn.
  LONG noteRow = -1;
  LoggedNote note;
  // The text of the last cell asked for, as it is shown.
  std::string cell;
  // The client area's size and the controls' places as the template made them.
  LONG baseWidth = 0;
  LONG baseHeight = 0;
  std::array<SWP, std::size(FOLLOWS)> basePlaces{};
};

std::map<HWND, std::unique_ptr<HistoryState>>& States() {
  static std::map<HWND, std::unique_ptr<HistoryState>> states;
  return states;
}

HistoryState* StateOf(HWND hwnd) {
  const auto found = States().find(hwnd);
  return found == States().end() ? nullptr : found->second.get();
}

// The memory of a history let go of goes back to the system, not only to
// the allocator, which would keep it for the program's next use.
void GiveMemoryBack() {
  malloc_trim(0);
}

std::string_view CellText(void* context, LONG row, int column) {
  auto* state = static_cast<HistoryState*>(context);
  if (row < 0 || static_cast<std::size_t>(row) >= state->history.ShownCount()) {
    return {};
  }
  if (state->noteRow != row) {
    state->note = state->history.Shown(static_cast<std::size_t>(row));
    state->noteRow = row;
  }
  const LoggedNote& note = state->note;
  switch (column) {
    case TIME_COLUMN:
      return note.time;
    case KIND_COLUMN:
      if (const char* state = KeptNoteStateText(note)) {
        return state;
      }
      return LoggedNoteKindText(note.kind);
    case WHO_COLUMN:
      state->cell = ShownText(note.who);
      return state->cell;
    case HOST_COLUMN:
      state->cell = ShownText(note.host);
      return state->cell;
    case NOTE_COLUMN:
      // The whole note is decoded, as the note pane decodes it, and its
      // first line shown.
      state->cell = ShownText(note.text, LineBreaks::Kept);
      state->cell.resize(FirstLine(state->cell).size());
      if (note.cut) {
        state->cell = CutNoteText(note.length) + " " + state->cell;
      }
      return state->cell;
    default:
      return {};
  }
}

void ShowCount(HWND hwnd, const NoteHistory& history) {
  char text[96];
  if (history.ShownCount() == history.TotalCount()) {
    std::snprintf(text, sizeof text, history.TotalCount() == 1 ? "%zu note" : "%zu notes",
                  history.TotalCount());
  } else {
    std::snprintf(text, sizeof text, "%zu of %zu notes", history.ShownCount(),
                  history.TotalCount());
  }
  WinSetDlgItemText(hwnd, HISTORY_COUNT, text);
  // Typing in the search field changes the count: it is said, so that the
  // search's outcome is heard without leaving the field.
  AnnounceText(hwnd, text);
}

// The selected note, read back (from the log when it is not kept whole).
std::optional<LoggedNote> SelectedNote(HWND hwnd, const HistoryState& state) {
  const LONG row = RowListQuerySelected(WinWindowFromID(hwnd, HISTORY_LIST));
  if (row < 0 || static_cast<std::size_t>(row) >= state.history.ShownCount()) {
    return std::nullopt;
  }
  return state.history.Shown(static_cast<std::size_t>(row));
}

bool CanReply(const std::optional<LoggedNote>& note) {
  return note.has_value() && note->kind == LoggedNoteKind::Received &&
         IsReplyHost(note->host.c_str());
}

void ShowSelected(HWND hwnd, const HistoryState& state) {
  const std::optional<LoggedNote> note = SelectedNote(hwnd, state);
  std::string shown;
  if (note.has_value()) {
    shown = ShownText(note->text, LineBreaks::Kept);
    if (note->cut) {
      shown = CutNoteText(note->length) + "\n" + shown;
    }
  }
  WinSetDlgItemText(hwnd, HISTORY_NOTE, shown.c_str());
  WinEnableWindow(WinWindowFromID(hwnd, HISTORY_REPLY), CanReply(note));
}

// The list shows the notes the search lets through, the newest selected.
void ShowAll(HWND hwnd, HistoryState& state) {
  const HWND list = WinWindowFromID(hwnd, HISTORY_LIST);
  RowListSetRowCount(list, static_cast<LONG>(state.history.ShownCount()));
  RowListSelectRow(list, state.history.ShownCount() > 0 ? 0 : -1);
  ShowSelected(hwnd, state);
  ShowCount(hwnd, state.history);
}

void FollowLog(HWND hwnd, HistoryState& state) {
  const HWND list = WinWindowFromID(hwnd, HISTORY_LIST);
  const auto before = static_cast<std::size_t>(RowListQueryRowCount(list));
  std::size_t added = 0;
  state.noteRow = -1;
  const NoteLogFollower::Change change =
      state.follower.Follow([&](NoteLogFollower::Change piece, std::vector<LoggedNote>& notes) {
        if (piece == NoteLogFollower::Change::ReadAnew && notes.empty()) {
          state.history.Replace({});
          return;
        }
        added += state.history.Append(std::move(notes));
      });
  switch (change) {
    case NoteLogFollower::Change::None:
      return;
    case NoteLogFollower::Change::ReadAnew:
      GiveMemoryBack();
      ShowAll(hwnd, state);
      return;
    case NoteLogFollower::Change::Appended:
      break;
  }
  if (before + added != state.history.ShownCount()) {
    ShowAll(hwnd, state);
    return;
  }
  if (added > 0) {
    // The new notes go on top; the selected one stays selected and shown.
    const bool nothingSelected = RowListQuerySelected(list) < 0;
    RowListInsertRows(list, 0, static_cast<LONG>(added));
    if (nothingSelected) {
      RowListSelectRow(list, 0);
      ShowSelected(hwnd, state);
    }
  }
  ShowCount(hwnd, state.history);
}

void Search(HWND hwnd, HistoryState& state) {
  char query[SEARCH_CAPACITY] = {};
  WinQueryDlgItemText(hwnd, HISTORY_SEARCH, sizeof query, query);
  state.history.Search(query);
  state.noteRow = -1;
  ShowAll(hwnd, state);
}

// A reply goes to the host the note came from, as the log has it; the
// reply window sends to whatever its recipient line shows.
void Reply(HWND hwnd, const HistoryState& state) {
  const std::optional<LoggedNote> note = SelectedNote(hwnd, state);
  if (!CanReply(note)) {
    return;
  }
  const std::string host = note->host;
  const HWND reply =
      OpenDialog(DLG_REPLY, ReplyWindowProc, HWND_DESKTOP, NewWindowRecord(WindowTransport(hwnd)));
  if (reply != 0) {
    WinSetDlgItemText(reply, REPLY_HOST, host.c_str());
    AddressReplyTo(reply, note->who, host);
  }
}

void KeepBasePlaces(HWND hwnd, HistoryState& state) {
  RECTL rect{};
  WinQueryWindowRect(hwnd, &rect);
  state.baseWidth = rect.xRight - rect.xLeft;
  // The window's rectangle counts its title bar above the client area.
  state.baseHeight = rect.yTop - rect.yBottom - WinQuerySysValue(HWND_DESKTOP, SV_CYTITLEBAR);
  for (std::size_t i = 0; i < std::size(FOLLOWS); ++i) {
    WinQueryWindowPos(WinWindowFromID(hwnd, FOLLOWS[i].id), &state.basePlaces[i]);
  }
}

void LayOut(HWND hwnd, const HistoryState& state, MPARAM size) {
  // The window is kept no smaller than its template, but a window manager
  // may still give it a little less: the controls then shrink with it.
  const LONG wider = static_cast<LONG>(SHORT1FROMMP(size)) - state.baseWidth;
  const LONG higher = static_cast<LONG>(SHORT2FROMMP(size)) - state.baseHeight;
  for (std::size_t i = 0; i < std::size(FOLLOWS); ++i) {
    const Follow& follow = FOLLOWS[i];
    const SWP& base = state.basePlaces[i];
    WinSetWindowPos(WinWindowFromID(hwnd, follow.id), 0, base.x + wider * follow.x / 100,
                    base.y + higher * follow.y / 100, base.cx + wider * follow.cx / 100,
                    base.cy + higher * follow.cy / 100, SWP_MOVE | SWP_SIZE);
  }
}

void Create(HWND hwnd, MPARAM mp1, MPARAM mp2) {
  DefaultDialogProc(hwnd, WM_INITDLG, mp1, mp2);
  auto& state = States()[hwnd];
  state = std::make_unique<HistoryState>(NoteLogPath());
  KeepBasePlaces(hwnd, *state);
  const HWND list = WinWindowFromID(hwnd, HISTORY_LIST);
  RowListSetColumns(list, COLUMNS, static_cast<int>(std::size(COLUMNS)));
  RowListSetSource(list, CellText, state.get());
  WinSendDlgItemMsg(hwnd, HISTORY_SEARCH, EM_SETTEXTLIMIT, MPFROMSHORT(SEARCH_CAPACITY - 1),
                    MPVOID);
  state->follower.Follow([&](NoteLogFollower::Change, std::vector<LoggedNote>& notes) {
    state->history.Append(std::move(notes));
  });
  // What reading the log took beyond the index goes back.
  GiveMemoryBack();
  ShowAll(hwnd, *state);
  WinStartTimer(0, hwnd, FOLLOW_TIMER_ID, FOLLOW_MILLISECONDS);
}

void Control(HWND hwnd, HistoryState& state, MPARAM mp1) {
  const USHORT id = SHORT1FROMMP(mp1);
  const USHORT code = SHORT2FROMMP(mp1);
  if (id == HISTORY_SEARCH && code == EN_CHANGE) {
    Search(hwnd, state);
  } else if (id == HISTORY_LIST && code == CN_EMPHASIS) {
    ShowSelected(hwnd, state);
  } else if (id == HISTORY_LIST && code == CN_ENTER) {
    Reply(hwnd, state);
  }
}

}  // namespace

bool IsReplyHost(const char* host) {
  const std::size_t length = std::strlen(host);
  if (length == 0 || length > REPLY_HOST_LONGEST) {
    return false;
  }
  for (std::size_t i = 0; i < length; ++i) {
    const char c = host[i];
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '-' || c == '_';
    if (!allowed) {
      return false;
    }
  }
  return true;
}

HWND OpenHistoryWindow(Transport* transport) {
  const HWND open = WinWindowFromID(HWND_DESKTOP, DLG_HISTORY);
  if (open != 0) {
    WinSetWindowPos(open, HWND_TOP, 0, 0, 0, 0, SWP_ZORDER | SWP_SHOW | SWP_ACTIVATE);
    return open;
  }
  return OpenDialog(DLG_HISTORY, HistoryWindowProc, HWND_DESKTOP, NewWindowRecord(transport));
}

MRESULT HistoryWindowProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg == WM_INITDLG) {
    Create(hwnd, mp1, mp2);
    return 0;
  }
  HistoryState* state = StateOf(hwnd);
  switch (msg) {
    case WM_CONTROL:
      if (state != nullptr) {
        Control(hwnd, *state, mp1);
      }
      return 0;
    case WM_COMMAND:
      switch (SHORT1FROMMP(mp1)) {
        case HISTORY_REPLY:
          if (state != nullptr) {
            Reply(hwnd, *state);
          }
          break;
        case HISTORY_CLOSE:
        case DID_CANCEL:
          WinPostMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
          break;
        default:
          break;
      }
      return 0;
    case WM_TIMER:
      if (state != nullptr && LONGFROMMP(mp1) == FOLLOW_TIMER_ID) {
        FollowLog(hwnd, *state);
      }
      return 0;
    case WM_SIZE:
      if (state != nullptr) {
        LayOut(hwnd, *state, mp2);
      }
      return 0;
    case WM_DESTROY:
      WinStopTimer(0, hwnd, FOLLOW_TIMER_ID);
      States().erase(hwnd);
      GiveMemoryBack();
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
    default:
      return DefaultDialogProc(hwnd, msg, mp1, mp2);
  }
}

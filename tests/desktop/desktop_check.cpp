// The desktop check: the program's windows on a real X server under a
// window manager. Each window the user sees (the main window in its forms,
// a received note, the Send Note window, the About box, the reply window
// and the configuration window with each page of its notebook) is shown
// with the program's own procedure and looked at as window_check.h says;
// the main window's frame buttons are pressed as a user presses them
// (frame_buttons.h).
//
//   jotnet_desktop_check OUTPUT_FOLDER [FONT_POINTS]
//
// It runs on the xcb platform with DISPLAY set; scripts/desktop-check.sh
// starts Xvfb and openbox for it. Exit status 0 when every window passed,
// 1 when one did not, 2 when the check could not be made.
#include <QApplication>
#include <QFont>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <string>

#include "config/about_box.h"
#include "config/config_window.h"
#include "dialog/dialog.h"
#include "platform/dos/doscalls.h"
#include "platform/win/pmwin.h"
#include "platform/win/test_seams.h"
#include "resources/program_resources.h"
#include "resources/resource_ids.h"
#include "settings/profile.h"
#include "settings/settings.h"
#include "settings/startup_values.h"
#include "shell/main_window.h"
#include "tests/desktop/frame_buttons.h"
#include "tests/desktop/window_check.h"
#include "transport/note_record.h"
#include "transport/post.h"
#include "transport/transport.h"
#include "transport/transport_object.h"
#include "transport/user_messages.h"
#include "windows/history_window.h"
#include "windows/reply_window.h"
#include "windows/send_note_window.h"

namespace {

using namespace desktop_check;

constexpr LONG LOOPBACK = 0x0100007F;  // 127.0.0.1 in network byte order.

NoteRecord* MakeNote(Transport& transport, const std::string& name, const std::string& note) {
  char text[256];
  std::snprintf(text, sizeof text, "%04zu%s%04zu%s", name.size(), name.c_str(), note.size(),
                note.c_str());
  const std::size_t length = std::strlen(text);
  const std::size_t size = length + RECEIVED_NOTE_EXTRA;
  auto* record = static_cast<NoteRecord*>(SubHeapAlloc(transport.MessageHeap(), size));
  if (record == nullptr)
    return nullptr;
  std::memset(record, 0, size);
  record->self = record;
  record->size = static_cast<ULONG>(size);
  record->peerAddress = LOOPBACK;
  record->sequence = 1;
  std::memcpy(NoteRecordText(record), text, length);
  return record;
}

bool WaitForWindow(ULONG templateId) {
  return WinPumpUntil(
      [](void* id) {
        const HWND found = WinWindowFromID(HWND_DESKTOP, *static_cast<ULONG*>(id));
        return found != 0 && WinIsWindowVisible(found);
      },
      &templateId, 10000);
}

// Closes a window the way its Close button does, so that it gives back
// what it holds.
void CloseWindow(HWND hwnd) {
  WinSendMsg(hwnd, WM_CLOSE, MPVOID, MPVOID);
}

void ShowStatusLines(HWND main) {
  for (int line = 1; line <= 8; ++line) {
    const std::string text = "Status line " + std::to_string(line) + " of the transport";
    WinSendDlgItemMsg(main, MAIN_STATUS_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                      MPFROMP(text.c_str()));
  }
}

// The main window in its forms, as the program switches them.
void CheckMainWindow(Checker& checker, HWND main) {
  const auto compact = [](ULONG id) {
    return id == MAIN_STATUS_LIST ? Expect::MayBeCut : Expect::Whole;
  };
  checker.Check({"main-compact", main, compact, true});
  WinSetWindowPos(main, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  checker.Check({"main-full", main, AllWhole, true});
  WinSetWindowPos(main, 0, 0, 0, 0, 0, SWP_RESTORE);
  checker.Check({"main-compact-restored", main, compact, true});
  SetSettingValue(SET_JOTNET_ICON, "Yes");
  WinSendMsg(main, UM_RESTORE_WINDOW, MPVOID, MPVOID);
  checker.Check({"main-mini-icon", main,
                 [](ULONG id) { return id == MAIN_MINI_ICON ? Expect::Whole : Expect::Unseen; },
                 false});
}

void CheckNoteWindows(Checker& checker, HWND main) {
  Transport& transport = *WindowTransport(main);
  NoteRecord* note =
      MakeNote(transport, "Desktop Check", "A note to be seen whole, at every scale.");
  WinPostMsg(main, UM_NOTE_RECEIVED, MPFROMP(note), MPFROMLONG(note != nullptr ? note->size : 0));
  if (note != nullptr && WaitForWindow(DLG_RECEIVED_NOTE)) {
    const HWND received = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
    checker.Check({"received-note", received, AllWhole, true});
    CloseWindow(received);
  } else {
    checker.Check({"received-note", 0, AllWhole, true});
  }
  // Opened as the main window's commands open them, without their modal
  // loops, so that this check keeps running while they are shown.
  const HWND send =
      OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, main, NewWindowRecord(&transport));
  checker.Check({"send-note", send, AllWhole, true});
  CloseWindow(send);
  const HWND about = OpenDialog(DLG_ABOUT, AboutBoxProc, main, nullptr);
  checker.Check({"about", about, AllWhole});
  CloseWindow(about);
  // Opened as a received note's Reply button opens it.
  const HWND reply =
      OpenDialog(DLG_REPLY, ReplyWindowProc, HWND_DESKTOP, NewWindowRecord(&transport));
  WinSendMsg(reply, UM_REPLY_ADDRESS, MPFROMLONG(LOOPBACK), MPVOID);
  checker.Check({"reply", reply, AllWhole, true});
  CloseWindow(reply);
  // Opened as the main window's History command opens it, over the note
  // log that holds the note above. Its frame can be sized, so the window
  // manager offers to size and maximise it.
  const HWND history = OpenHistoryWindow(&transport);
  checker.Check({"history", history, AllWhole, true});
  CloseWindow(history);
}

const char* PageName(HWND page) {
  switch (WinQueryWindowUShort(page, QWS_ID)) {
    case DLG_USER_PAGE:
      return "user";
    case DLG_DEBUG_PAGE:
      return "debug";
    case DLG_SETUP_PAGE:
      return "setup";
    case DLG_NAMES_PAGE:
      return "names";
    case DLG_AUTOREPLY_PAGE:
      return "auto-reply";
    case DLG_THREADS_PAGE:
      return "threads";
    default:
      return "page";
  }
}

// The Names page is looked at with an entry its Add has made, the host an
// address as the user types it.
void AddNamesEntry(HWND page) {
  WinSetDlgItemText(page, NAMES_NAME, "Desktop Check");
  WinSetDlgItemText(page, NAMES_HOST, "127.0.0.1");
  WinSendMsg(page, WM_COMMAND, MPFROMSHORT(NAMES_ADD), MPVOID);
}

// The configuration window once per page of its notebook, turned to as the
// user turns to it.
void CheckConfigWindow(Checker& checker, HWND main) {
  const HWND config =
      OpenDialog(DLG_CONFIG, ConfigWindowProc, main, NewWindowRecord(WindowTransport(main)));
  const HWND notebook = WinWindowFromID(config, CONFIG_NOTEBOOK);
  if (notebook == 0) {
    checker.Fail("config", "the configuration window has no notebook");
    return;
  }
  const auto query = [notebook](ULONG pageId, USHORT which) {
    return static_cast<ULONG>(
        WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(pageId), MPFROM2SHORT(which, 0)));
  };
  int pages = 0;
  for (ULONG pageId = query(0, BKA_FIRST); pageId != 0; pageId = query(pageId, BKA_NEXT)) {
    WinSendMsg(notebook, BKM_TURNTOPAGE, MPFROMLONG(pageId), MPVOID);
    const auto page =
        static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(pageId), 0));
    if (WinQueryWindowUShort(page, QWS_ID) == DLG_NAMES_PAGE) {
      AddNamesEntry(page);
    }
    checker.Check(
        {std::string("config-") + PageName(page), config, AllWhole, false, page, CONFIG_NOTEBOOK});
    ++pages;
  }
  if (pages != 6)
    checker.Fail("config", "the notebook holds " + std::to_string(pages) + " pages, not 6");
  CloseWindow(config);
}

std::string MakeProgramDir() {
  std::string dir = (std::filesystem::temp_directory_path() / "jotnet-desktop-XXXXXX").string();
  if (mkdtemp(dir.data()) == nullptr)
    return "";
  return dir + "/";
}

}  // namespace

int main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s OUTPUT_FOLDER [FONT_POINTS]\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  std::filesystem::create_directories(folder);
  const std::string programDir = MakeProgramDir();
  if (programDir.empty())
    return 2;
  setenv("XDG_CONFIG_HOME", programDir.c_str(), 1);
  SetStartupValues({programDir, programDir + "Jotnet2.INI", "6711", "Jotnet/2"});

  WinSetCommandLine(1, argv);
  const HAB hab = WinInitialize(0);
  if (hab == 0 || QGuiApplication::platformName() != "xcb") {
    std::fprintf(stderr, "the desktop check needs an X server (DISPLAY)\n");
    return 2;
  }
  if (argc > 2) {
    QFont font = QApplication::font();
    font.setPointSize(std::atoi(argv[2]));
    QApplication::setFont(font);
  }
  const HMQ hmq = WinCreateMsgQueue(hab, 0);
  RegisterProgramResources();
  Transport transport(WinPostRecordMsg);
  transport.EnsureMessageHeap();
  // The windows are what is looked at; no note travels.
  SetTransportStarted(true);
  SettingWrite(SET_MY_NAME, "Desktop Check");
  SettingWrite(SET_SEND_STATUS, "Yes");
  SettingWrite(SET_REVERSE_LOOKUP, "No");

  SharedWindowRecord = NewWindowRecord(&transport);
  const HWND main = OpenDialog(DLG_MAIN, MainWindowProc, HWND_DESKTOP, SharedWindowRecord);
  Checker checker(folder);
  if (main != 0) {
    ShowStatusLines(main);
    CheckMainWindow(checker, main);
    const POINTL place = CheckFrameButtons(checker, main);
    CheckNoteWindows(checker, main);
    CheckConfigWindow(checker, main);
    CheckStoredPlace(checker, main, place);
    WinDestroyWindow(main);
  }
  WinDestroyMsgQueue(hmq);
  WinTerminate(hab);
  std::error_code ignored;
  std::filesystem::remove_all(programDir, ignored);
  if (main == 0)
    return 2;
  std::printf("%s: %d failure(s)\n", folder.c_str(), checker.Failures());
  return checker.Failures() == 0 ? 0 : 1;
}

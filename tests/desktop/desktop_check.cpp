// The desktop check: the program's windows on a real X server under a
// window manager. Each window the user sees (the main window in its forms,
// a received note, the Send Note window and the About box) is shown with
// the program's own procedure, its client area is asked of the X server,
// and every control that the form shows must lie wholly inside the visible
// part of that client area. A screenshot of each window is kept, once as
// it is and once with the controls' rectangles drawn over it (green when
// whole, red when not).
//
//   jotnet_desktop_check OUTPUT_FOLDER [FONT_POINTS]
//
// It runs on the xcb platform with DISPLAY set; scripts/desktop-check.sh
// starts Xvfb and openbox for it. Exit status 0 when every window passed,
// 1 when one did not, 2 when the check could not be made.
#include <QApplication>
#include <QWidget>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <string>

#include "config/about_box.h"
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
#include "tests/desktop/x_display.h"
#include "transport/note_record.h"
#include "transport/post.h"
#include "transport/transport.h"
#include "transport/user_messages.h"
#include "windows/send_note_window.h"

namespace {

using namespace desktop_check;

// What a form does with each of its controls.
enum class Expect {
  Whole,     // Shows wholly inside the visible client area.
  MayBeCut,  // The form cuts it off (the status list of the compact form).
  Unseen,    // The form shows none of it (all but the mini icon).
};

struct Capture {
  std::string name;
  HWND window;
  std::function<Expect(ULONG controlId)> expect;
};

void Pump(int milliseconds) {
  WinPumpUntil([](void*) { return false; }, nullptr, milliseconds);
}

// The window manager frames a window some time after it is shown, and may
// move it once more; the placement counts when two looks agree.
bool SettledPlacement(unsigned long windowId, XPlacement* placement) {
  XPlacement before;
  for (int attempt = 0; attempt < 50; ++attempt) {
    Pump(100);
    if (!QueryPlacement(windowId, placement) || !placement->framed)
      continue;
    if (placement->client == before.client && placement->frame == before.frame) {
      Pump(300);
      return QueryPlacement(windowId, placement);
    }
    before = *placement;
  }
  return false;
}

std::string Describe(const QRect& rect) {
  std::ostringstream text;
  text << rect.width() << "x" << rect.height() << "+" << rect.x() << "+" << rect.y();
  return text.str();
}

// A control's rectangle on the screen, in device pixels, from its place in
// the client area and where the X server has the client area.
QRect ScreenRect(const QWidget* control, const QWidget* client, const QRect& clientOnScreen) {
  const qreal ratio = client->devicePixelRatioF();
  const QPoint at = control->mapTo(client, QPoint(0, 0));
  const QRectF rect(at.x() * ratio, at.y() * ratio, control->width() * ratio,
                    control->height() * ratio);
  return rect.toAlignedRect().translated(clientOnScreen.topLeft());
}

class Checker {
 public:
  explicit Checker(std::string folder)
      : folder_(std::move(folder)), report_(folder_ + "/report.txt") {}

  void Check(const Capture& capture);
  int Failures() const { return failures_; }

 private:
  void Fail(const Capture& capture, const std::string& what) {
    ++failures_;
    const std::string line = capture.name + ": " + what;
    std::fprintf(stderr, "FAIL %s\n", line.c_str());
    report_ << "FAIL " << line << "\n";
  }
  void Note(const Capture& capture, const std::string& what) {
    report_ << "ok   " << capture.name << ": " << what << "\n";
  }
  void CheckControls(const Capture& capture, const QRect& visible, const QRect& client,
                     std::vector<Mark>* marks);

  std::string folder_;
  std::ofstream report_;
  int failures_ = 0;
};

void Checker::CheckControls(const Capture& capture, const QRect& visible, const QRect& client,
                            std::vector<Mark>* marks) {
  const QWidget* clientWidget = WinQueryWidget(capture.window);
  const DialogTemplate* dialogTemplate =
      WinQueryResources()->findDialog(WinQueryWindowUShort(capture.window, QWS_ID));
  // At a fractional scale a control's edge may fall on either of two pixels.
  const qreal ratio = clientWidget->devicePixelRatioF();
  const int slack = ratio == std::floor(ratio) ? 0 : 1;
  for (int i = 0; i < dialogTemplate->controlCount; ++i) {
    const ULONG id = dialogTemplate->controls[i].id;
    const QWidget* control = WinQueryWidget(WinWindowFromID(capture.window, id));
    if (control == nullptr || !control->isVisibleTo(clientWidget))
      continue;
    const QRect rect = ScreenRect(control, clientWidget, client);
    const std::string name = "control " + std::to_string(id) + " at " + Describe(rect);
    const Expect expect = capture.expect(id);
    bool passed = true;
    if (expect == Expect::Whole) {
      passed = visible.adjusted(-slack, -slack, slack, slack).contains(rect);
      if (!passed)
        Fail(capture, name + " is not wholly inside the visible client area " + Describe(visible));
    } else if (expect == Expect::Unseen) {
      passed = !visible.adjusted(slack, slack, -slack, -slack).intersects(rect);
      if (!passed)
        Fail(capture, name + " shows in the visible client area " + Describe(visible) +
                          ", which should show the mini icon only");
    }
    if (passed)
      Note(capture, name + (expect == Expect::MayBeCut ? " (cut off by the form)" : ""));
    if (expect != Expect::Unseen || !passed)
      marks->push_back({rect, passed});
  }
}

void Checker::Check(const Capture& capture) {
  QWidget* widget = WinQueryWidget(capture.window);
  if (widget == nullptr || !widget->isVisible()) {
    Fail(capture, "the window is not shown");
    return;
  }
  widget->raise();
  widget->activateWindow();
  XPlacement placement;
  if (!SettledPlacement(widget->winId(), &placement)) {
    Fail(capture, "the window manager never framed the window");
    return;
  }
  const QRect screen(QPoint(0, 0), placement.screen);
  const QRect visible = placement.client & screen;
  const QRect frame = placement.client.marginsAdded(placement.frame);
  Note(capture, "client area " + Describe(placement.client) + ", frame " + Describe(frame));
  if (frame.top() < 0)
    Fail(capture,
         "the title bar starts " + std::to_string(-frame.top()) + " pixels above the screen");
  std::vector<Mark> marks;
  CheckControls(capture, visible, placement.client, &marks);
  const std::string screenPath = folder_ + "/" + capture.name + "-screen.png";
  if (!Screenshot(screenPath) ||
      !CutOut(screenPath, folder_ + "/" + capture.name + ".png", frame & screen, {}) ||
      !CutOut(screenPath, folder_ + "/" + capture.name + "-marked.png", frame & screen, marks)) {
    Fail(capture, "no screenshot could be taken");
  }
}

Expect AllWhole(ULONG) {
  return Expect::Whole;
}

NoteRecord* MakeNote(const std::string& name, const std::string& note) {
  char text[256];
  std::snprintf(text, sizeof text, "%04zu%s%04zu%s", name.size(), name.c_str(), note.size(),
                note.c_str());
  const std::size_t length = std::strlen(text);
  const std::size_t size = length + RECEIVED_NOTE_EXTRA;
  auto* record = static_cast<NoteRecord*>(SubHeapAlloc(MessageHeap(), size));
  if (record == nullptr)
    return nullptr;
  std::memset(record, 0, size);
  record->self = record;
  record->size = static_cast<ULONG>(size);
  record->peerAddress = 0x0100007F;  // 127.0.0.1 in network byte order.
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

void ShowStatusLines(HWND main) {
  for (int line = 1; line <= 8; ++line) {
    const std::string text = "Status line " + std::to_string(line) + " of the transport";
    WinSendDlgItemMsg(main, MAIN_STATUS_LIST, LM_INSERTITEM, MPFROMSHORT(LIT_END),
                      MPFROMP(text.c_str()));
  }
}

// The main window in its forms, as the user switches them.
void CheckMainWindow(Checker& checker, HWND main) {
  const auto compact = [](ULONG id) {
    return id == MAIN_STATUS_LIST ? Expect::MayBeCut : Expect::Whole;
  };
  checker.Check({"main-compact", main, compact});
  WinSetWindowPos(main, 0, 0, 0, 0, 0, SWP_MAXIMIZE);
  checker.Check({"main-full", main, AllWhole});
  WinSetWindowPos(main, 0, 0, 0, 0, 0, SWP_RESTORE);
  checker.Check({"main-compact-restored", main, compact});
  SetSettingValue(SET_JOTNET_ICON, "Yes");
  WinSendMsg(main, UM_RESTORE_WINDOW, MPVOID, MPVOID);
  checker.Check({"main-mini-icon", main,
                 [](ULONG id) { return id == MAIN_MINI_ICON ? Expect::Whole : Expect::Unseen; }});
}

void CheckNoteWindows(Checker& checker, HWND main) {
  NoteRecord* note = MakeNote("Desktop Check", "A note to be seen whole, at every scale.");
  WinPostMsg(main, UM_NOTE_RECEIVED, MPFROMP(note), MPFROMLONG(note != nullptr ? note->size : 0));
  if (note != nullptr && WaitForWindow(DLG_RECEIVED_NOTE)) {
    const HWND received = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
    checker.Check({"received-note", received, AllWhole});
    WinShowWindow(received, 0);
  } else {
    checker.Check({"received-note", 0, AllWhole});
  }
  // Opened as the main window's commands open them, without their modal
  // loops, so that this check keeps running while they are shown.
  const HWND send = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, main, nullptr);
  checker.Check({"send-note", send, AllWhole});
  WinShowWindow(send, 0);
  const HWND about = OpenDialog(DLG_ABOUT, AboutBoxProc, main, nullptr);
  checker.Check({"about", about, AllWhole});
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
  SetTransportPoster(WinPostMsg);
  EnsureMessageHeap();
  // The windows are what is looked at; no note travels.
  SetTransportStarted(true);
  SettingWrite(SET_MY_NAME, "Desktop Check");
  SettingWrite(SET_SEND_STATUS, "Yes");

  SharedWindowRecord = static_cast<WindowRecord*>(std::calloc(1, sizeof(WindowRecord)));
  const HWND main = OpenDialog(DLG_MAIN, MainWindowProc, HWND_DESKTOP, SharedWindowRecord);
  Checker checker(folder);
  if (main != 0) {
    ShowStatusLines(main);
    CheckMainWindow(checker, main);
    CheckNoteWindows(checker, main);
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

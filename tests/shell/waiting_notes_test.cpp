// Notes that wait: with KeepUndelivered on, a note that finds nobody
// listening is kept in the kept notes' file, and sent again once its
// recipient's copy is announced (here by the window layer's stand-in for
// the daemon's answers) or when the user chooses Send Waiting: it arrives
// once, the file no longer holds it, and the note log holds it once, as it
// was sent the first time. A note answered by no "OK" is never sent again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <QSystemTrayIcon>
#include <algorithm>
#include <atomic>
#include <ctime>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "book/presence/presence.h"
#include "platform/desktop/discovery_seams.h"
#include "platform/desktop/tray_seams.h"
#include "platform/win/test_seams.h"
#include "settings/kept_notes.h"
#include "settings/profile.h"
#include "tests/shell/main_window_fixture.h"
#include "tests/support/file_size_limit.h"
#include "tests/support/loopback.h"
#include "windows/kept_note_states.h"
#include "windows/send_note_window.h"

namespace {

using shell_test::MainWindowTest;
using shell_test::PumpUntil;

// A recipient's copy that starts on a port reserved for it: it answers
// every note with answer, or, with an empty answer, closes the connection
// unanswered, and counts the notes it read.
class RecipientCopy {
 public:
  RecipientCopy(int port, std::string answer) : answer_(std::move(answer)) {
    socket_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int reuse = 1;
    ::setsockopt(socket_, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
    const sockaddr_in address = LoopbackSocketAddress(port);
    listening_ =
        ::bind(socket_, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::listen(socket_, 8) == 0;
    thread_ = std::thread([this] {
      for (;;) {
        const int peer = ::accept(socket_, nullptr, nullptr);
        if (peer < 0) {
          return;
        }
        char bytes[4096];
        const ssize_t got = ::read(peer, bytes, sizeof bytes);
        if (got > 0) {
          received_ += std::string(bytes, static_cast<std::size_t>(got)) + "\n";
          ++notes_;
          if (!answer_.empty()) {
            (void)!::write(peer, answer_.data(), answer_.size());
          }
        }
        ::close(peer);
      }
    });
  }
  ~RecipientCopy() {
    ::shutdown(socket_, SHUT_RDWR);
    thread_.join();
    ::close(socket_);
  }
  bool Listening() const { return listening_; }
  int Notes() const { return notes_.load(); }

 private:
  std::string answer_;
  int socket_ = -1;
  bool listening_ = false;
  std::atomic<int> notes_{0};
  std::string received_;
  std::thread thread_;
};

std::string FileText(const std::string& path) {
  std::ifstream file(path, std::ios::binary);
  std::stringstream text;
  text << file.rdbuf();
  return text.str();
}

std::size_t Count(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

class WaitingNotesTest : public MainWindowTest {
 protected:
  void SetUp() override {
    MainWindowTest::SetUp();
    PretendTrayAvailable(true);
    PretendServicesFound(&found_);
  }
  void TearDown() override {
    PretendTrayAvailable(false);
    MainWindowTest::TearDown();
    PretendServicesFound(nullptr);
  }

  static std::string ToolTip() { return QueryTrayIcon()->toolTip().toStdString(); }

  void OpenWithBob(int port, const char* keep = "Yes") {
    NamesWrite("Name0001", "Bob");
    NamesWrite("Host0001", "127.0.0.1");
    NamesWrite("Port0001", std::to_string(port).c_str());
    OpenWithTransport({{SET_DEFAULT_6711, "No"},
                       {SET_LAST_NAME_FIRST, "No"},
                       {SET_KEEP_UNDELIVERED, keep},
                       {SET_TRAY_ICON, "Yes"},
                       {SET_NOTIFY, "No"},
                       {SET_CLOSE_AFTER_SEND, "Yes"}});
  }

  void Send(const std::string& note) {
    const HWND window = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, main_, SuiteWindowRecord());
    WinSetDlgItemText(window, SEND_NOTE_TEXT, note.c_str());
    WinSendMsg(window, WM_COMMAND, MPFROMSHORT(SEND_NOTE_SEND), MPVOID);
  }

  std::vector<KeptNote> Kept() const { return ParseKeptNotes(FileText(KeptNotesPath())); }

  std::size_t StatusCount(const std::string& line) const {
    const auto lines = StatusLines();
    return static_cast<std::size_t>(std::count(lines.begin(), lines.end(), line));
  }

  // Send Waiting, and whatever it set off handled.
  void SendWaitingOnce() {
    WinSendMsg(main_, WM_COMMAND, MPFROMSHORT(CMD_MENU_SEND_WAITING), MPVOID);
    PumpUntil([] { return WinQueryQueuedCount() == 0; });
  }

  // Bob's copy announced on port, as the daemon would tell it.
  void Announce(int port) {
    found_ = {{"Bob", "", "127.0.0.1", static_cast<USHORT>(port), {"MyName=Bob"}}};
    TellServicesChanged();
  }

  std::vector<FoundService> found_;
};

TEST_F(WaitingNotesTest, AKeptNoteIsDeliveredOnceWhenItsRecipientsCopyIsAnnounced) {
  const ReservedPort bobsPort;
  OpenWithBob(bobsPort.Number());
  Send("Are you back?");
  ASSERT_TRUE(PumpUntil([&] { return HasStatus("Note kept for later: 1 waiting"); }));
  const std::vector<KeptNote> kept = Kept();
  ASSERT_EQ(kept.size(), 1u);
  EXPECT_EQ(kept[0].name, "Bob");
  EXPECT_EQ(kept[0].host, "127.0.0.1");
  EXPECT_EQ(kept[0].port, static_cast<unsigned long>(bobsPort.Number()));
  EXPECT_EQ(kept[0].text, "Are you back?");
  EXPECT_NE(ToolTip().find("\n1 note waits for its recipient"), std::string::npos) << ToolTip();
  const LoggedNote logged = {LoggedNoteKind::Sent, "", "Bob", "127.0.0.1", "Are you back?"};
  EXPECT_STREQ(KeptNoteStateText(logged), "Waiting");

  // Announced while still not listening: tried, and kept.
  Announce(bobsPort.Number());
  ASSERT_TRUE(PumpUntil([&] { return StatusCount("Can not connect to HOST [127.0.0.1]") == 2; }));

  RecipientCopy bob(bobsPort.Number(), "OK\r\n");
  ASSERT_TRUE(bob.Listening());
  Announce(bobsPort.Number());
  ASSERT_TRUE(PumpUntil([&] { return HasStatus("Kept note delivered: 0 waiting"); }));
  EXPECT_EQ(bob.Notes(), 1);
  EXPECT_TRUE(Kept().empty());
  EXPECT_EQ(Count(NoteLog(), "Are you back?"), 1u) << NoteLog();
  EXPECT_EQ(ToolTip().find("wait"), std::string::npos) << ToolTip();
  EXPECT_STREQ(KeptNoteStateText(logged), "Delivered");

  // Nothing waits: announced again, nothing is sent.
  Announce(bobsPort.Number());
  SendWaitingOnce();
  EXPECT_EQ(bob.Notes(), 1);
}

TEST_F(WaitingNotesTest, SendWaitingSendsAndANoteWithoutAnswerIsNotSentAgain) {
  const ReservedPort bobsPort;
  OpenWithBob(bobsPort.Number());
  Send("First");
  ASSERT_TRUE(PumpUntil([&] { return HasStatus("Note kept for later: 1 waiting"); }));
  {
    // Bob's copy reads the note and answers nothing.
    RecipientCopy silent(bobsPort.Number(), "");
    ASSERT_TRUE(silent.Listening());
    WinSendMsg(main_, WM_COMMAND, MPFROMSHORT(CMD_MENU_SEND_WAITING), MPVOID);
    ASSERT_TRUE(PumpUntil([&] {
      return HasStatus("No answer to a note: it may have arrived, so it is not sent again");
    }));
    EXPECT_EQ(silent.Notes(), 1);
  }
  EXPECT_TRUE(Kept().empty());
  RecipientCopy bob(bobsPort.Number(), "OK\r\n");
  SendWaitingOnce();
  EXPECT_EQ(bob.Notes(), 0);
}

TEST_F(WaitingNotesTest, NothingIsKeptWhileTheSettingIsOff) {
  const ReservedPort bobsPort;
  OpenWithBob(bobsPort.Number(), "No");
  Send("Gone");
  ASSERT_TRUE(PumpUntil([&] { return HasStatus("Can not connect to HOST [127.0.0.1]"); }));
  PumpUntil([] { return WinQueryQueuedCount() == 0; });
  EXPECT_FALSE(HasStatus("Note kept for later: 1 waiting"));
  EXPECT_TRUE(Kept().empty());
}

TEST_F(WaitingNotesTest, ANoteKeptForAWeekIsGivenUpAtTheStartAndTheOthersAreSentAgain) {
  const ReservedPort bobsPort;
  std::vector<KeptNote> notes(2);
  notes[0] = {0,
              std::time(nullptr) - KEPT_NOTE_LIFETIME_SECONDS - 60,
              "Bob",
              "127.0.0.1",
              static_cast<unsigned long>(bobsPort.Number()),
              "Too old",
              0};
  notes[1] = {0,
              std::time(nullptr) - 60,
              "Bob",
              "127.0.0.1",
              static_cast<unsigned long>(bobsPort.Number()),
              "Still fresh",
              0};
  // The profile's folder is the program's: the file goes beside it.
  programDir_.WriteFile("Jotnet2.KEPT", KeptNotesText(&notes));
  RecipientCopy bob(bobsPort.Number(), "OK\r\n");
  ASSERT_TRUE(bob.Listening());
  OpenWithBob(bobsPort.Number());
  EXPECT_TRUE(PumpUntil([&] { return HasStatus("Kept note given up after a week: 1 waiting"); }));
  EXPECT_TRUE(PumpUntil([&] { return HasStatus("Kept note delivered: 0 waiting"); }));
  EXPECT_EQ(bob.Notes(), 1);
  EXPECT_TRUE(Kept().empty());
  const LoggedNote old = {LoggedNoteKind::Sent, "", "Bob", "127.0.0.1", "Too old"};
  EXPECT_STREQ(KeptNoteStateText(old), "Given up");
}

TEST_F(WaitingNotesTest, ANoteThatCannotBeKeptOnAFullDiskIsToldAndNothingIsSentTwice) {
  const ReservedPort bobsPort;
  OpenWithBob(bobsPort.Number());
  Send("Kept");
  ASSERT_TRUE(PumpUntil([&] { return HasStatus("Note kept for later: 1 waiting"); }));
  {
    // Room for no more than the file holds now, as on a full disk.
    FileSizeLimit full(FileText(KeptNotesPath()).size());
    Send("Not kept");
    ASSERT_TRUE(
        PumpUntil([&] { return HasStatus("Error writing the kept notes' file - note not kept"); }));
    EXPECT_EQ(Kept().size(), 1u);

    // The note kept before is delivered once, however often it is asked.
    RecipientCopy bob(bobsPort.Number(), "OK\r\n");
    ASSERT_TRUE(bob.Listening());
    SendWaitingOnce();
    ASSERT_TRUE(PumpUntil([&] { return HasStatus("Kept note delivered: 0 waiting"); }));
    SendWaitingOnce();
    EXPECT_EQ(bob.Notes(), 1);
  }
  EXPECT_TRUE(Kept().empty()) << FileText(KeptNotesPath());
}

}  // namespace

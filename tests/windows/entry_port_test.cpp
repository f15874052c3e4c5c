// Where Send Note sends a note: to the port of the address-book entry while
// "Default6711" is off and the entry has a port, else to the copy's own
// port; and a note that could not be delivered stays in the window's status
// line until the user sends again.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstdio>

#include "platform/win/controls/container.h"
#include "settings/profile.h"
#include "tests/shell/answering_peer.h"
#include "tests/support/loopback.h"
#include "tests/support/program/suite_transport.h"
#include "tests/windows/note_window_fixture.h"
#include "windows/send_note_window.h"
#include "windows/status_line.h"

namespace {

using shell_test::AnsweringPeer;
using shell_test::PumpUntil;

struct Entry {
  std::string name;
  std::string host;
  std::string port;  // Written as the Port key when not empty.
};

class EntryPortTest : public windows_test::NoteWindowTest {
 protected:
  void Start(const std::vector<Entry>& book, int listenPort, const std::string& default6711) {
    WriteUsualProfile({{SET_REVERSE_LOOKUP, "No"},
                       {SET_SOCKET, std::to_string(listenPort)},
                       {SET_DEFAULT_6711, default6711},
                       {SET_SORT_NAME_LIST, "No"}});
    for (std::size_t i = 0; i < book.size(); ++i) {
      char key[32];
      std::snprintf(key, sizeof key, "Name%04zu", i + 1);
      NamesWrite(key, book[i].name.c_str());
      std::snprintf(key, sizeof key, "Host%04zu", i + 1);
      NamesWrite(key, book[i].host.c_str());
      if (!book[i].port.empty()) {
        std::snprintf(key, sizeof key, "Port%04zu", i + 1);
        NamesWrite(key, book[i].port.c_str());
      }
    }
    ReadAllSettings();
    StartSendWorker();
    window_ = OpenDialog(DLG_SEND_NOTE, SendNoteWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    ASSERT_NE(window_, 0u);
  }

  void Send(const std::string& note) {
    WinSetDlgItemText(window_, SEND_NOTE_TEXT, note.c_str());
    WinSendMsg(window_, WM_COMMAND, MPFROMSHORT(SEND_NOTE_SEND), MPVOID);
  }

  HWND window_ = 0;
};

struct PortCase {
  const char* label;
  const char* default6711;
  bool entryHasThePeersPort;  // Else the entry's port is "6711x".
  bool toTheEntrysPort;
};

void PrintTo(const PortCase& c, std::ostream* os) {
  *os << c.label;
}

class EntryPortCases : public EntryPortTest, public testing::WithParamInterface<PortCase> {};

TEST_P(EntryPortCases, TheNoteGoesToTheEntrysPortOnlyWhileDefault6711IsOff) {
  const PortCase& c = GetParam();
  AnsweringPeer own("OK\r\n");
  AnsweringPeer entrys("OK\r\n");
  const std::string entryPort = c.entryHasThePeersPort ? std::to_string(entrys.Port()) : "6711x";
  Start({{"Second Copy", "127.0.0.1", entryPort}}, own.Port(), c.default6711);
  Send("Over here");
  const AnsweringPeer& reached = c.toTheEntrysPort ? entrys : own;
  ASSERT_TRUE(PumpUntil([&] { return reached.Answered() == 1; }));
  EXPECT_EQ(reached.Received(), "0006Tester0009Over here");
  ASSERT_TRUE(PumpUntil([] { return HasMainStatus("Message Sent! # characters = 23"); }));
  EXPECT_EQ((c.toTheEntrysPort ? own : entrys).Answered(), 0);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, EntryPortCases,
    testing::Values(PortCase{"OwnPortWithDefault6711Off", "No", true, true},
                    PortCase{"OwnPortIgnoredWithDefault6711On", "Yes", true, false},
                    PortCase{"PortThatIsNoPortGoesToTheCopysPort", "No", false, false}),
    [](const auto& info) { return std::string(info.param.label); });

TEST_F(EntryPortTest, AFailedDeliveryStaysInTheStatusLineUntilTheNextSend) {
  const ReservedPort closed;
  AnsweringPeer here("OK\r\n", 2);
  Start({{"Gone", "127.0.0.1", std::to_string(closed.Number())},
         {"Here", "127.0.0.1", std::to_string(here.Port())}},
        here.Port(), "No");
  const std::string refused = "Can not connect to HOST [127.0.0.1]";
  Send("Anybody?");
  // The worker goes back to waiting (the empty status) right after.
  ASSERT_TRUE(PumpUntil([] {
    const auto& codes = MainCodes();
    const auto failed = std::find(codes.begin(), codes.end(), ST_CONNECT_FAILED);
    return failed != codes.end() && std::find(failed, codes.end(), ST_CLEAR) != codes.end();
  }));
  EXPECT_EQ(Text(window_, SEND_NOTE_STATUS), refused);

  // Both entries: the second's steps do not hide the first's failure, and
  // once both have their outcome the line counts them, naming the failure
  // as the main window reports it.
  const HWND list = WinWindowFromID(window_, SEND_NOTE_NAMES);
  for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
    ContainerSelectRecord(list, r, true);
  }
  MainCodes().clear();
  Send("Anybody now?");
  ASSERT_TRUE(PumpUntil([&] { return here.Answered() == 1; }));
  ASSERT_TRUE(PumpUntil([] {
    const auto& codes = MainCodes();
    return std::count(codes.begin(), codes.end(), ST_CLEAR) == 2;
  }));
  EXPECT_EQ(Text(window_, SEND_NOTE_STATUS), "Sent to 1 of 2");
  NoteNotDelivered(window_, "Gone", "cannot connect");
  EXPECT_EQ(Text(window_, SEND_NOTE_STATUS),
            "Sent to 1 of 2: not delivered to Gone (cannot connect)");

  // A send that goes through replaces it as before.
  for (HRECORD r = ContainerFirstRecord(list); r != 0; r = ContainerNextRecord(list, r)) {
    ContainerSelectRecord(list, r, r != ContainerFirstRecord(list));
  }
  MainCodes().clear();
  Send("Just you");
  ASSERT_TRUE(PumpUntil([] {
    const auto& codes = MainCodes();
    return std::find(codes.begin(), codes.end(), ST_QUEUED) != codes.end();
  }));
  EXPECT_NE(Text(window_, SEND_NOTE_STATUS), refused);
}

}  // namespace

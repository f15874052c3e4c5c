// Status posting and the texts the windows show.
#include "transport/status.h"

#include <arpa/inet.h>
#include <gtest/gtest.h>

#include <string>

#include "settings/settings.h"
#include "tests/support/temp_dir.h"
#include "tests/transport/transport_fixture.h"
#include "transport/post.h"
#include "transport/user_messages.h"

namespace {

// Turns status codes into the texts shown to the user and posts them to windows. StatusText picks
// a text by code and puts the value in as a count, thread number, port or dotted address, or
// leaves it out. UserStatus posts the same code and value to the request window and the main
// window, where PostSink records them. Addresses are in network byte order, as inet_addr returns
// them.
ULONG Address(const char* dotted) {
  return inet_addr(dotted);
}

TEST(StatusText, GivesEveryTextOfTheTable) {
  // A code without a text of its own gets the USER STATUS line, which prints the value as a signed
  // number: 0xFFFFFFFF becomes -1.
  struct Case {
    ULONG code;
    ULONG value;
    std::string text;
  } cases[] = {
      {ST_SENT, 13, "Message Sent! # characters = 13"},
      {ST_NOT_SENT, Address("10.0.0.7"), "Message was not SENT"},
      {ST_SEND_READY, 6711, "SEND Thread READY! [6711]"},
      {ST_WORKER_CLOSED, 2, "USER STATUS MP1=4, MP2=2"},
      {ST_TCP_INIT_FAILED, 1, "Error starting TCP subsystem"},
      {ST_NO_LISTEN_SOCKET, 1, "Error getting a TCP socket!"},
      {ST_HOST_NOT_FOUND, 0xFFFFFFFF, "HOST was not found [255.255.255.255]"},
      {ST_NO_SOCKET, 3, "No Sockets available"},
      {ST_CONNECT_FAILED, Address("192.168.1.20"), "Can not connect to HOST [192.168.1.20]"},
      {ST_CONNECTED, Address("127.0.0.1"), "Connected, sending message to [127.0.0.1]"},
      {ST_SEND_FAILED, Address("127.0.0.1"), "Error sending message"},
      {ST_QUEUED, 1, "Message queued to thread 1 ..."},
      {ST_BIND_FAILED, 0xFFFFFFFF, "Error Binding to Socket! - Can't continue..."},
      {ST_LISTEN_FAILED, 0xFFFFFFFF, "Error setting Listen count!"},
      {ST_SEND_STARTING, 2, "Starting SEND Thread! [2]"},
      {ST_RECV_STARTING, 6711, "Starting RECEIVE Thread! [6711]"},
      {ST_RECV_READY, 6711, "RECEIVE Thread READY! [6711]"},
      {ST_CLEAR, 0, ""},
      {0, 5, "USER STATUS MP1=0, MP2=5"},
      {19, 0xFFFFFFFF, "USER STATUS MP1=19, MP2=-1"},
      {ST_NOTE_LOG_FAILED, 0, "Error writing JOTNET2.LOG - note log entry lost"},
      {ST_DEBUG_LOG_FAILED, 0, "Error writing JOTNET2.DBG - debug line lost"},
      {ST_NOTE_REFUSED, Address("127.0.0.1"), "Note from [127.0.0.1] refused: too many notes open"},
      {ST_NOTE_NO_ROOM, Address("127.0.0.1"), "Note from [127.0.0.1] refused: no room for it"},
      {ST_NOTES_TOO_FAST, Address("255.255.255.255"),
       "Notes from [255.255.255.255] refused: sent too fast"},
      {99, 0, "USER STATUS MP1=99, MP2=0"},
      {104, 0, "USER STATUS MP1=104, MP2=0"},
      {ST_NOTE_LOG_WAITING, 1, "Error writing JOTNET2.LOG - entries kept until it can be"},
      {ST_NOTE_LOG_WRITTEN_AGAIN, 3, "JOTNET2.LOG written again: 3 entries that waited"},
      {ST_SETTINGS_NOT_SAVED, 0, "Error writing Jotnet2.INI - settings not saved"},
      {ST_NAMES_NOT_SAVED, 0, "Error writing Jotnet2.INI - address book not saved"},
      {112, 0, "USER STATUS MP1=112, MP2=0"},
  };
  for (const Case& c : cases) {
    // The stale content shows that ST_CLEAR really empties the buffer instead of leaving it as it
    // was.
    char buffer[64] = "stale";
    EXPECT_EQ(StatusText(c.code, c.value, buffer, sizeof buffer), c.code);
    EXPECT_EQ(std::string(buffer), c.text) << c.code;
  }
}

TEST(StatusText, WritesTheDefaultTextToTheDebugLog) {
  TempDir dir;
  ClearAllSettings();
  SetSettingValue(SET_DEBUG_LOG, "Yes");
  char buffer[64];
  StatusText(ST_WORKER_CLOSED, 2, buffer, sizeof buffer);
  // This code has its own text and so must leave no line in the debug log, even with the setting
  // on.
  StatusText(ST_SENT, 13, buffer, sizeof buffer);
  std::string log = dir.ReadFile("JOTNET2.DBG");
  EXPECT_NE(log.find("USER STATUS MP1=4, MP2=2"), std::string::npos);
  EXPECT_EQ(log.find("Message Sent!"), std::string::npos);
  // Settings outlive a test, and no fixture clears them here. The checks above are EXPECTs, so a
  // failed one doesn't skip this line.
  ClearAllSettings();
}

TEST(AddressText, FormatsTheBytesInMemoryOrder) {
  // The first byte in memory is the first number of the address, so no byte swap may come between
  // inet_addr and the text.
  EXPECT_STREQ(DottedAddress(Address("192.168.1.20")), "192.168.1.20");
  EXPECT_STREQ(DottedAddress(0xFFFFFFFF), "255.255.255.255");
  // With no settings the reverse lookup is off, so HostDisplayName gives the dotted address.
  ClearAllSettings();
  ReverseLookups lookups;
  char buffer[64];
  HostDisplayName(lookups, Address("10.0.0.7"), buffer, sizeof buffer);
  EXPECT_STREQ(buffer, "10.0.0.7");
  char small[6];
  HostDisplayName(lookups, Address("10.0.0.7"), small, sizeof small);
  EXPECT_STREQ(small, "10.0.");
}

// PostSink is shared between tests, so it is emptied before and after each one; a leftover message
// would spoil the exact counts.
class UserStatusTest : public ::testing::Test {
 protected:
  TestTransport transport_;
  void SetUp() override { PostSink::Reset(); }
  void TearDown() override { PostSink::Reset(); }
};

TEST_F(UserStatusTest, PostsOnceWhenBothWindowsAreTheSame) {
  // The main window comes first in StatusTarget and the request window second, although the posts
  // go out the other way round.
  UserStatus(StatusTarget{MAIN_WINDOW, MAIN_WINDOW, &*transport_}, ST_SENT, 13);
  std::vector<PostedMessage> posted = PostSink::Posted();
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].hwnd, MAIN_WINDOW);
  EXPECT_EQ(posted[0].msg, UM_TRANSPORT_STATUS);
  EXPECT_EQ(posted[0].mp1, ST_SENT);
  EXPECT_EQ(posted[0].mp2, 13u);
}

TEST_F(UserStatusTest, PostsToTheRequestWindowThenTheMainWindow) {
  UserStatus(StatusTarget{MAIN_WINDOW, REQUEST_WINDOW, &*transport_}, ST_CONNECTED, 7);
  std::vector<PostedMessage> posted = PostSink::Posted();
  ASSERT_EQ(posted.size(), 2u);
  EXPECT_EQ(posted[0].hwnd, REQUEST_WINDOW);
  EXPECT_EQ(posted[1].hwnd, MAIN_WINDOW);
}

TEST_F(UserStatusTest, GivesUpOnWindowsThatAreGone) {
  UserStatus(StatusTarget{MAIN_WINDOW, GONE_WINDOW, &*transport_}, ST_SENT, 1);
  // A request window that is gone doesn't keep the status from the main window.
  EXPECT_EQ(PostSink::Statuses(MAIN_WINDOW).size(), 1u);
  PostSink::Reset();
  UserStatus(StatusTarget{GONE_WINDOW, REQUEST_WINDOW, &*transport_}, ST_SENT, 1);
  // The request window takes one attempt. The main window is tried MAIN_WINDOW_POST_ATTEMPTS times
  // and then given up, so a window that is gone can't hold a worker forever.
  EXPECT_EQ(PostSink::Attempts(), 1 + MAIN_WINDOW_POST_ATTEMPTS);
}

}  // namespace

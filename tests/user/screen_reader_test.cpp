// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program as a screen reader meets it: started under a session bus of
// the test's own with the AT-SPI bus launcher and Qt's accessibility bridge
// on, its windows are opened through AT-SPI alone (as a screen reader's user
// presses buttons) and each window's tree, the role and name of every
// control in order, is compared with a table; the arrival of a received note
// and of a new status line is heard on the bus. The copy runs in a network
// namespace of its own on port 6711 and sends its notes to itself (with its
// automatic reply on, for the auto-reply display).
#include <gtest/gtest.h>

#include <cstdlib>
#include <regex>
#include <sstream>

#include "tests/user/accessibility_bus.h"
#include "tests/user/host_pair.h"
#include "tests/user/user_program.h"

namespace user_test {
namespace {

using std::chrono::seconds;

// A node of a window's tree as the table gives it: its depth (1 for the
// window's own children), role, and name, literal or, where it is the
// program's to choose (a time, a host), a pattern.
struct Expected {
  int depth;
  const char* role;
  const char* name;
  bool pattern = false;
};

constexpr bool PATTERN = true;

std::string Show(const std::vector<AccessibleNode>& nodes) {
  std::ostringstream text;
  for (const AccessibleNode& node : nodes) {
    text << std::string(2 * node.depth, ' ') << node.role << " \"" << node.name << "\"\n";
  }
  return text.str();
}

std::string Show(const std::vector<Expected>& nodes) {
  std::ostringstream text;
  for (const Expected& node : nodes) {
    text << std::string(2 * node.depth, ' ') << node.role << " \"" << node.name << "\""
         << (node.pattern ? " (pattern)" : "") << "\n";
  }
  return text.str();
}

bool Matches(const AccessibleNode& node, const Expected& expected) {
  if (node.depth != expected.depth || node.role != expected.role) {
    return false;
  }
  return expected.pattern ? std::regex_match(node.name, std::regex(expected.name))
                          : node.name == expected.name;
}

bool SameTree(const std::vector<AccessibleNode>& nodes, const std::vector<Expected>& expected) {
  if (nodes.size() != expected.size()) {
    return false;
  }
  for (std::size_t i = 0; i < nodes.size(); ++i) {
    if (!Matches(nodes[i], expected[i])) {
      return false;
    }
  }
  return true;
}

// The window of that role whose name begins with title, once it is there.
std::optional<AccessibleWindow> WaitForAccessibleWindow(pid_t pid, const std::string& role,
                                                        const std::string& title) {
  std::optional<AccessibleWindow> found;
  WaitUntil([&] {
    for (AccessibleWindow& window : AccessibleWindows(pid)) {
      if (window.role == role && window.name.rfind(title, 0) == 0) {
        found = std::move(window);
        return true;
      }
    }
    return false;
  });
  return found;
}

bool Gone(pid_t pid, const std::string& title) {
  return WaitUntil([&] {
    for (const AccessibleWindow& window : AccessibleWindows(pid)) {
      if (window.name.rfind(title, 0) == 0) {
        return false;
      }
    }
    return true;
  });
}

// Waits for the window and compares its tree with the table; the tree may
// take a moment to settle (a page turned, a title set), so it is read again
// until it matches or the wait is over.
void ExpectWindowTree(pid_t pid, const std::string& role, const std::string& title,
                      const std::vector<Expected>& expected) {
  std::optional<AccessibleWindow> window;
  const bool same = WaitUntil(
      [&] {
        window = WaitForAccessibleWindow(pid, role, title);
        return window && SameTree(window->nodes, expected);
      },
      seconds(15));
  ASSERT_TRUE(window.has_value()) << "no " << role << " \"" << title << "\"";
  EXPECT_TRUE(same) << role << " \"" << window->name << "\" reads\n"
                    << Show(window->nodes) << "where the table has\n"
                    << Show(expected);
}

constexpr const char* USER = "Ann Smith";

class ScreenReader : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto reason = HostPair::Unavailable()) {
      GTEST_SKIP() << "the copy needs a network namespace of its own: " << *reason;
    }
    if (!bus_.Start()) {
      GTEST_SKIP() << "no AT-SPI bus: " << bus_.Problem();
    }
    std::string problem;
    ASSERT_TRUE(hosts_.Create(&problem)) << problem;
    program_.WriteSetting("MyName", USER);
    program_.WriteNames({{USER, "127.0.0.1"}});
  }

  void StartProgram() {
    // The program finds the accessibility bus through the session bus the
    // bus fixture started, which the harness passes on only when named.
    const char* sessionBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(sessionBus, nullptr);
    ASSERT_TRUE(
        program_.Start({.networkNamespace = hosts_.NamespacePath(0), .sessionBus = sessionBus}))
        << program_.Output();
    ASSERT_TRUE(WaitForAccessibleWindow(Pid(), "frame", "Jotnet/2")) << program_.Output();
  }

  pid_t Pid() const { return program_.Pid(); }

  void Press(const std::string& window, const std::string& control) {
    ASSERT_TRUE(PressAccessible(Pid(), window, control)) << window << ": " << control;
  }

  // Sends the note to the one entry of the address book, this very copy,
  // and waits for it to arrive in a window of its own.
  void SendNoteToItself() {
    Press("Jotnet/2", "Send");
    ASSERT_TRUE(WaitForAccessibleWindow(Pid(), "dialog", "Send Note"));
    Press("Send Note", "Send");
    ASSERT_TRUE(WaitForAccessibleWindow(Pid(), "dialog", "Note # 1 @ ")) << program_.Output();
  }

  AccessibilityBus bus_;
  HostPair hosts_;
  UserProgram program_;
};

const std::vector<Expected> MAIN_WINDOW = {
    {1, "list", "Status"},       {1, "push button", "Send"},  {1, "push button", "Config"},
    {1, "push button", "Clear"}, {1, "push button", "Exit"},  {1, "label", "Version:"},
    {1, "label", "Linux 1.12"},  {1, "push button", "About"}, {1, "image", "Program icon"},
};

const std::vector<Expected> SEND_NOTE = {
    {1, "label", "Note to:"},    {1, "tree", "Recipients"},   {1, "label", "Note to send"},
    {1, "text", "Note to send"}, {1, "label", ".*", PATTERN}, {1, "push button", "Send"},
    {1, "push button", "Close"},
};

const std::vector<Expected> RECEIVED_NOTE = {
    {1, "panel", "Note From:"},  {1, "label", ".+", PATTERN},         {1, "panel", USER},
    {1, "text", USER},           {1, "push button", "Reply Include"}, {1, "push button", "Reply"},
    {1, "push button", "Close"},
};

const std::vector<Expected> REPLY = {
    {1, "panel", "Reply to:"},  {1, "label", ".+", PATTERN},  {1, "text", "Reply"},
    {1, "push button", "Send"}, {1, "push button", "Cancel"}, {1, "label", ".*", PATTERN},
};

// An automatic reply from this very copy: the name of the person who
// received the note titles the box around the reply text.
const std::vector<Expected> AUTO_REPLY = {
    {1, "panel", "Auto Reply From:"},
    {1, "label", ".+", PATTERN},
    {1, "panel", USER},
    {1, "text", USER},
    {1, "label", "Received at:"},
    {1, "label", "[0-9:]+", PATTERN},
    {1, "push button", "Close"},
    {1, "label", "Jotnet Ver:"},
    {1, "label", "OS/2 1.12"},
};

const std::vector<Expected> ABOUT = {
    {1, "image", "Program icon"},
    {1, "label", "Jotnet/2 "},
    {1, "label", "Version:"},
    {1, "label", "Linux 1.12"},
    {1, "label",
     "Jotnet/2 is a program to send those yellow jotnet notes across a TCP/IP network.  This Linux "
     "version has been tested with Jotnet for Windows Version 0.87."},
    {1, "label", ""},
    {1, "label", "Jotnet/2 See the README for the project's home page."},
    {1, "label", "Help: press F1 in any window."},
    {1, "label", ""},
    {1, "push button", "Okay"},
};

// The configuration window with one of its pages in front: what is the
// same on every page around that page's own controls (depth 3, under the
// page at depth 2).
std::vector<Expected> ConfigurationWith(const char* page, const std::vector<Expected>& controls) {
  std::vector<Expected> tree = {
      {1, "label", "Click to Select"},
      {1, "list", "Pages"},
      {1, "push button", "Done"},
      {1, "page tab", page},
  };
  tree.insert(tree.end(), controls.begin(), controls.end());
  tree.insert(tree.end(), {{1, "push button", "Previous page"}, {1, "push button", "Next page"}});
  return tree;
}

struct Page {
  const char* name;
  std::vector<Expected> controls;
};

const std::vector<Page> PAGES = {
    {"User",
     {{2, "panel", "Enter your name"},
      {2, "text", "Enter your name"},
      {2, "label", ".*", PATTERN},
      {2, "panel", "FYI: Your host"},
      {2, "label", ".+", PATTERN}}},
    {"Debug",
     {{2, "check box", "Log Sent & Received Jotnet's to file (JOTNET2.LOG)"},
      {2, "label", "(JOTNET2.LOG)"},
      {2, "check box", "Debug Log (JOTNET2.DBG)"},
      {2, "label", "(JOTNET2.DBG)"},
      {2, "check box", "Jotnet Status"},
      {2, "label", "Lines"},
      {2, "spin button", "Lines"}}},
    {"Setup",
     {{2, "check box", "Close window after SEND"},
      {2, "check box", "Keep unsent notes"},
      {2, "check box", "Close window after REPLY"},
      {2, "check box", "Popup Jotnet on Receive"},
      {2, "check box", "Notifications"},
      {2, "check box", "Display 'Are You Sure Prompts'"},
      {2, "check box", "Mini ICON when shrunk"},
      {2, "check box", "Icon in the tray"},
      {2, "label", "Seconds to clear AutoReply's"},
      {2, "spin button", "Seconds to clear AutoReply's"},
      {2, "panel", "Beep on Receive"},
      {2, "check box", "Beep"},
      {2, "label", "Frequency"},
      {2, "spin button", "Frequency"},
      {2, "label", "Duration"},
      {2, "spin button", "Duration"}}},
    {"Names",
     {{2, "label", "Name"},
      {2, "text", "Name"},
      {2, "push button", "Add"},
      {2, "label", "Host"},
      {2, "text", "Host"},
      {2, "push button", "Delete"},
      {2, "label", "Port"},
      {2, "text", "Port"},
      {2, "check box", "Port 6711"},
      {2, "push button", "Modify"},
      {2, "check box", "Sort"},
      {2, "check box", "Last name first"},
      {2, "check box", "Reverse Lookup: IP ->Host"},
      {2, "push button", "Network..."},
      {2, "tree", "Address book"}}},
    {"Auto Reply",
     {{2, "check box", "Enable Auto Reply"},
      {2, "panel", "Auto Reply options"},
      {2, "check box", "Include Version number"},
      {2, "check box", "Include Local Time Received"},
      {2, "check box", "Include Your Name"},
      {2, "label", "Enter your reply message (255 characters)"},
      {2, "text", "Enter your reply message (255 characters)"}}},
    {"Threads",
     {{2, "label", "Number of additional SEND Threads. 1 will always be created for you."},
      {2, "spin button", "Number of Send Threads"},
      {2, "label", "Number of Send Threads"}}},
};

TEST_F(ScreenReader, EveryWindowReadsItsControlsByRoleAndNameInTabOrder) {
  program_.WriteSetting("AutoReply", "Yes");
  program_.WriteSetting("AutoText", "Gone fishing");
  StartProgram();
  ExpectWindowTree(Pid(), "frame", "Jotnet/2", MAIN_WINDOW);

  Press("Jotnet/2", "About");
  ExpectWindowTree(Pid(), "dialog", "About Jotnet/2", ABOUT);
  Press("About Jotnet/2", "Okay");
  ASSERT_TRUE(Gone(Pid(), "About Jotnet/2"));

  Press("Jotnet/2", "Config");
  for (const Page& page : PAGES) {
    SCOPED_TRACE(page.name);
    ExpectWindowTree(Pid(), "dialog", "Configure Jotnet/2",
                     ConfigurationWith(page.name, page.controls));
    if (&page != &PAGES.back()) {
      Press("Configure Jotnet/2", "Next page");
    }
  }
  Press("Configure Jotnet/2", "Done");
  ASSERT_TRUE(Gone(Pid(), "Configure Jotnet/2"));

  SendNoteToItself();
  ExpectWindowTree(Pid(), "dialog", "Send Note", SEND_NOTE);
  ExpectWindowTree(Pid(), "dialog", "Note # 1 @ ", RECEIVED_NOTE);
  ExpectWindowTree(Pid(), "dialog", "AutoReply # 1 @ ", AUTO_REPLY);
  Press("Send Note", "Close");
  Press("Note # 1 @ ", "Reply");
  ExpectWindowTree(Pid(), "dialog", "Reply To:", REPLY);
}

// Whether an event line is of that type, from a source of that role (and
// name, when given), about a child of that role whose name matches.
bool Heard(const std::vector<std::string>& events, const std::string& type,
           const std::string& sourceRole, const std::string& childRole,
           const std::string& childPattern) {
  for (const std::string& line : events) {
    std::vector<std::string> fields;
    std::istringstream split(line);
    for (std::string field; std::getline(split, field, '\t');) {
      fields.push_back(field);
    }
    if (fields.size() >= 5 && fields[0] == type && fields[1] == sourceRole &&
        fields[3] == childRole && std::regex_match(fields[4], std::regex(childPattern))) {
      return true;
    }
  }
  return false;
}

std::string Lines(const std::vector<std::string>& events) {
  std::string text;
  for (const std::string& line : events) {
    text += line + "\n";
  }
  return text;
}

// With "Popup Jotnet on Receive" off the note's window is to come up behind
// the others without the focus; a screen reader hears of it all the same, as
// a new window of the program, and hears each new status line as a new item
// of the list.
TEST_F(ScreenReader, ArrivingNoteAndNewStatusLinesAreAnnounced) {
  program_.WriteSetting("PopUpJotnet", "No");
  AccessibleEvents events;
  ASSERT_TRUE(events.Start());
  StartProgram();
  SendNoteToItself();
  const bool heard = WaitUntil(
      [&] {
        const std::vector<std::string> lines = events.Lines();
        return Heard(lines, "object:children-changed:add", "application", "dialog",
                     "Note # 1 @ .*") &&
               Heard(lines, "object:children-changed:add", "list", "list item",
                     "Message Sent! # characters = .*");
      },
      seconds(20));
  EXPECT_TRUE(heard) << Lines(events.Lines());
  // The focus moves through the real controls, so its moves are heard.
  bool focusInSendNote = false;
  for (const std::string& line : events.Lines()) {
    focusInSendNote |=
        line.rfind("focus:", 0) == 0 && line.find("\tSend Note") != std::string::npos;
  }
  EXPECT_TRUE(focusInSendNote) << Lines(events.Lines());
}

}  // namespace
}  // namespace user_test

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program heard through a real screen reader: Orca on the test's
// desktop and AT-SPI bus, the program worked with the keyboard alone as a
// blind user works it, and what Orca speaks at each step compared with a
// table. The copy runs in a network namespace of its own on port 6711 and
// sends its note to itself.
//
// Orca also speaks the keys as they are pressed and, now and then, the
// window again as the focus settles; a step's table lists what must be
// heard, in that order, among whatever else is said, and what must not be.
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "tests/user/accessibility_bus.h"
#include "tests/user/host_pair.h"
#include "tests/user/screen_reader_voice.h"
#include "tests/user/user_program.h"
#include "tests/user/x_desktop.h"

namespace user_test {
namespace {

using std::chrono::seconds;

struct Step {
  const char* what;
  // xdotool key names, pressed one after the other; "type:TEXT" types TEXT.
  std::vector<std::string> keys;
  // Patterns that spoken strings must match, in this order.
  std::vector<const char*> heard;
  // Patterns that nothing spoken from the step's keys to the next step's
  // may match.
  std::vector<const char*> unheard = {};
};

constexpr const char* TYPE = "type:";

bool Press(const std::string& key) {
  if (key.rfind(TYPE, 0) == 0) {
    return TypeText(key.substr(std::char_traits<char>::length(TYPE)));
  }
  return PressKey(key);
}

// Whether the strings from spoken[from] on hold a match of every pattern,
// each after the one before.
bool HeardInOrder(const std::vector<std::string>& spoken, std::size_t from,
                  const std::vector<const char*>& patterns) {
  std::size_t next = from;
  for (const char* pattern : patterns) {
    const std::regex expected(pattern);
    while (next < spoken.size() && !std::regex_match(spoken[next], expected)) {
      ++next;
    }
    if (next == spoken.size()) {
      return false;
    }
    ++next;
  }
  return true;
}

std::string Show(const std::vector<std::string>& spoken, std::size_t from) {
  std::ostringstream text;
  for (std::size_t i = from; i < spoken.size(); ++i) {
    text << "  \"" << spoken[i] << "\"\n";
  }
  return text.str();
}

std::string Show(const std::vector<const char*>& patterns) {
  std::ostringstream text;
  for (const char* pattern : patterns) {
    text << "  /" << pattern << "/\n";
  }
  return text.str();
}

void ExpectUnheard(const Step& step, const std::vector<std::string>& spoken, std::size_t from,
                   std::size_t to) {
  for (const char* pattern : step.unheard) {
    const std::regex unexpected(pattern);
    for (std::size_t i = from; i < to; ++i) {
      EXPECT_FALSE(std::regex_match(spoken[i], unexpected))
          << step.what << ": Orca said \"" << spoken[i] << "\", which should not be said";
    }
  }
}

constexpr const char* USER = "Ann Smith";

// The user's hour: from the main window to Send Note, a recipient chosen by
// arrows, the note sent with Ctrl+Enter and its outcome; the note arriving;
// the configuration's pages turned from the page list; the note history
// searched. Names are listed last name first, so "Smith, Ann" comes after
// "Diaz, Carl".
const std::vector<Step> HOUR = {
    {"the program starts", {}, {"Jotnet/2 frame\\."}},
    {"Shift+F10 opens the popup menu on its first item", {"shift+F10"}, {"Send\\."}},
    {"arrows move through the menu", {"Down"}, {"Config\\."}},
    {"Escape closes it", {"Escape"}, {".*"}},
    {"the Menu key opens it too", {"Menu"}, {"Send\\."}},
    {"Enter on the menu's Send opens Send Note",
     {"Return"},
     {"Send Note dialog Here you write a note and send it to one or more people\\.",
      "Note to send text\\."},
     {"Note to send\\.", ".*Pick one or more people.*"}},
    {"the recipients, with the current row, its cells under their titles and its place",
     {"shift+Tab"},
     {"Recipients tree\\.?", "Diaz, Carl\\.", "Host 127\\.0\\.0\\.1\\.", "Port 6711\\.",
      "Network .*, row 1 of 2\\."},
     {"layered pane"}},
    {"a recipient chosen by arrows, read as a row under its titles with its place",
     {"Down"},
     {"Smith, Ann\\.", "Host 127\\.0\\.0\\.1\\.", "Port 6711\\.", "Network .*, row 2 of 2\\."},
     {".*not selected.*"}},
    {"Ctrl+Up goes to a row without choosing it, which is said",
     {"ctrl+Up"},
     {"Diaz, Carl\\.", "Host 127\\.0\\.0\\.1\\.", "Port 6711\\.",
      "Network .*, row 1 of 2, not selected\\."}},
    {"Ctrl+Down goes back to the chosen row",
     {"ctrl+Down"},
     {"Smith, Ann\\.", "Network .*, row 2 of 2\\."},
     {".*not selected.*"}},
    {"back to the note", {"Tab"}, {"Note to send text\\."}},
    {"the note typed, each key echoed", {"type:hello"}, {"h ", "e ", "l ", "l ", "o "}},
    {"Ctrl+Enter sends it, and the outcome is said",
     {"ctrl+Return"},
     {"notification Message Sent! # characters = 22\\."}},
    {"the note arrives", {}, {"notification Note from Ann Smith: hello\\."}},
    // Which of the two windows is in front depends on whether the window
    // manager focused the note's window before the program put it back.
    {"Escape closes the window in front, and the other is said",
     {"Escape"},
     {"(Send Note dialog (Message Sent! # characters = 22|Here you write .*)\\.|"
      "Note # 1 @ .* dialog Note From: [^,]+, Ann Smith\\.)"}},
    {"Escape closes that one too", {"Escape"}, {"Jotnet/2 frame\\."}},
    {"the menu again", {"shift+F10"}, {"Send\\."}},
    {"its Config", {"Down"}, {"Config\\."}},
    {"opens the configuration on its page list, saying the page in front",
     {"Return"},
     {"Configure Jotnet/2 dialog Click to Select\\.", "Pages\\.", "User\\."}},
    {"Down turns to the next page and leaves the focus on the list",
     {"Down"},
     {"Debug\\."},
     {".*check box.*"}},
    {"and again", {"Down"}, {"Setup\\."}, {".*check box.*"}},
    {"Tab goes on to Done", {"Tab"}, {"Done push button\\."}},
    {"which closes the configuration", {"Return"}, {"Jotnet/2 frame\\."}},
    {"the menu for About", {"shift+F10"}, {"Send\\."}},
    {"", {"Down"}, {"Config\\."}},
    {"", {"Down"}, {"Clear\\."}},
    {"", {"Down"}, {"About\\."}},
    // Each column of its contact lines is read whole, not a line of each
    // column in turn.
    {"About opens, its texts read as they stand",
     {"Return"},
     {"About Jotnet/2 dialog Jotnet/2 is a program .* Version 0\\.87\\. "
      "Jotnet/2 See the README for the project's home page\\. Help: press F1 in any window\\.",
      "Okay push button\\."}},
    {"Okay closes it", {"Return"}, {"Jotnet/2 frame\\."}},
    {"the menu once more", {"shift+F10"}, {"Send\\."}},
    {"down through it", {"Down"}, {"Config\\."}},
    {"", {"Down"}, {"Clear\\."}},
    {"", {"Down"}, {"About\\."}},
    {"to History", {"Down"}, {"History\\."}},
    {"opens the note history", {"Return"}, {"Note History dialog.*"}},
    {"a search says how many notes it found", {"type:zzz"}, {"notification 0 of [0-9]+ notes\\."}},
};

class ScreenReaderSpeech : public testing::Test {
 protected:
  void SetUp() override {
    if (const auto reason = ScreenReaderVoice::Unavailable()) {
      GTEST_SKIP() << *reason;
    }
    if (const auto reason = HostPair::Unavailable()) {
      GTEST_SKIP() << "the copy needs a network namespace of its own: " << *reason;
    }
    if (!bus_.Start()) {
      GTEST_SKIP() << "no AT-SPI bus: " << bus_.Problem();
    }
    std::string problem;
    ASSERT_TRUE(hosts_.Create(&problem)) << problem;
    ASSERT_TRUE(voice_.Start()) << voice_.Problem();
    program_.WriteSetting("MyName", USER);
    program_.WriteSetting("PopUpJotnet", "No");
    program_.WriteNames({{USER, "127.0.0.1"}, {"Carl Diaz", "127.0.0.1"}});
    const char* sessionBus = std::getenv("DBUS_SESSION_BUS_ADDRESS");
    ASSERT_NE(sessionBus, nullptr);
    startMark_ = voice_.Spoken().size();
    ASSERT_TRUE(
        program_.Start({.networkNamespace = hosts_.NamespacePath(0), .sessionBus = sessionBus}))
        << program_.Output();
  }

  // Works through the steps, each once the one before was heard whole.
  void Hear(const std::vector<Step>& steps) {
    std::size_t mark = startMark_;
    const Step* previous = nullptr;
    std::size_t previousMark = mark;
    for (const Step& step : steps) {
      SCOPED_TRACE(step.what);
      if (!step.keys.empty()) {
        mark = voice_.Spoken().size();
      }
      if (previous != nullptr) {
        ExpectUnheard(*previous, voice_.Spoken(), previousMark, mark);
      }
      for (const std::string& key : step.keys) {
        ASSERT_TRUE(Press(key)) << key;
      }
      std::vector<std::string> spoken;
      const bool heard = WaitUntil(
          [&] {
            spoken = voice_.Spoken();
            return HeardInOrder(spoken, mark, step.heard);
          },
          seconds(20));
      ASSERT_TRUE(heard) << step.what << ": Orca said\n"
                         << Show(spoken, mark) << "where the table has\n"
                         << Show(step.heard);
      previous = &step;
      previousMark = mark;
    }
  }

  AccessibilityBus bus_;
  HostPair hosts_;
  ScreenReaderVoice voice_;
  UserProgram program_;
  // What Orca had said before the program started.
  std::size_t startMark_ = 0;
};

TEST_F(ScreenReaderSpeech, AUserHourIsSpokenAsTheTableHasIt) {
  Hear(HOUR);
}

}  // namespace
}  // namespace user_test

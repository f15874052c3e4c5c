// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Steps recorded, and clicks on controls and frame buttons.
#include "tests/user/user_desk.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace user_test {

namespace {

namespace fs = std::filesystem;

// The frame buttons as the window manager's theme (Clearlooks, which the
// session pins, with the title layout NLIMC) draws them: square buttons at
// the right end of the title bar, 16 pixels apart, the middle of the
// rightmost one 10 pixels in from the frame's inner right edge, each button
// present only when the window allows what it does.
constexpr int BUTTON_PITCH = 16;
constexpr int FIRST_BUTTON_MIDDLE = 10;

// How long a window raised for a click may take to come on top, and how
// often it is looked at meanwhile.
constexpr milliseconds ON_TOP_WAIT{10000};
constexpr milliseconds LOOK_APART{100};

bool Allows(const std::vector<std::string>& actions, const std::string& action) {
  return std::find(actions.begin(), actions.end(), action) != actions.end();
}

std::string RunFolder() {
  const char* build = std::getenv("JOTNET_BINARY_DIR");
  const testing::TestInfo* test = testing::UnitTest::GetInstance()->current_test_info();
  std::string name = test != nullptr ? std::string(test->test_suite_name()) + "." + test->name()
                                     : std::string("outside-a-test");
  std::replace(name.begin(), name.end(), '/', '-');
  return (fs::path(build != nullptr ? build : ".") / "user-run" / name).string();
}

}  // namespace

UserDesk::UserDesk() : folder_(RunFolder()) {
  std::error_code ignored;
  fs::remove_all(folder_, ignored);
  fs::create_directories(folder_, ignored);
}

void UserDesk::Step(const std::string& name, const std::vector<UserProgram*>& programs) {
  ++steps_;
  // Appended to a text of its own: GCC 12 warns of an overlap that cannot
  // happen when a literal is put before a temporary text.
  std::string number = steps_ < 10 ? "0" : "";
  number.append(std::to_string(steps_)).append("-");
  const std::string base = folder_ + "/" + number + name;
  Screenshot(base + ".png");
  // The list goes beside it; a folder that cannot be written costs the
  // record, not the test.
  std::ofstream list(base + ".txt");
  for (UserProgram* program : programs) {
    list << "windows of the program in " << program->Folder() << ":\n"
         << WindowTitles(program->Pid()) << "\n";
  }
  list << "the screen's window tree:\n" << WindowTree();
}

// The place is only handed out once the window is the one a click there
// reaches: a window that has just popped up over it is raised past again,
// and a window just raised is looked at again until the window manager has
// put it on top.
std::optional<Point> UserDesk::ControlOnScreen(unsigned long window, const ControlKey& key,
                                               bool box) {
  std::optional<Point> at;
  bool placeless = false;
  const test_harness::WaitResult reached = WaitUntil(
      [&] {
        if (!Activate(window)) {
          return false;
        }
        const std::optional<Rect> client = ClientRect(window);
        at = !client ? std::nullopt
             : box   ? MeasuredPlaces().BoxOnScreen(*client, key)
                     : MeasuredPlaces().OnScreen(*client, key);
        placeless = !at;
        return at && TopmostAt(window, at->x, at->y);
      },
      [&] { return placeless ? "no such window or control" : ""; }, ON_TOP_WAIT, LOOK_APART);
  return reached ? at : std::nullopt;
}

bool UserDesk::ClickCheckBox(unsigned long window, const ControlKey& key) {
  const std::optional<Point> at = ControlOnScreen(window, key, true);
  return at && Click(at->x, at->y);
}

bool UserDesk::ClickControl(unsigned long window, const ControlKey& key, int button) {
  const std::optional<Point> at = ControlOnScreen(window, key);
  return at && Click(at->x, at->y, button);
}

bool UserDesk::TypeInto(unsigned long window, const ControlKey& key, const std::string& text) {
  return ClickControl(window, key) && PressKey("ctrl+a") && TypeText(text);
}

bool UserDesk::ClickFrameButton(unsigned long window, FrameButton button) {
  const std::optional<Rect> client = ClientRect(window);
  const std::optional<FrameExtents> frame = Frame(window);
  if (!client || !frame) {
    return false;
  }
  const std::vector<std::string> actions = AllowedActions(window);
  const bool present[] = {Allows(actions, "_NET_WM_ACTION_CLOSE"),
                          Allows(actions, "_NET_WM_ACTION_MAXIMIZE_HORZ") ||
                              Allows(actions, "_NET_WM_ACTION_MAXIMIZE_VERT"),
                          Allows(actions, "_NET_WM_ACTION_MINIMIZE")};
  // From the right: close, maximise, minimise.
  const int wanted = button == FrameButton::Close ? 0 : button == FrameButton::Maximise ? 1 : 2;
  if (!present[wanted]) {
    return false;
  }
  int place = 0;
  for (int i = 0; i < wanted; ++i) {
    place += present[i] ? 1 : 0;
  }
  const int border = frame->left;
  const int innerRight = client->Right() + frame->right - border;
  const int titleTop = client->y - frame->top + border;
  const int titleHeight = frame->top - 2 * border;
  return Activate(window) &&
         Click(innerRight - FIRST_BUTTON_MIDDLE - place * BUTTON_PITCH, titleTop + titleHeight / 2);
}

std::string WindowTitles(pid_t pid) {
  std::string titles;
  for (const XWindow& window : VisibleWindows(pid)) {
    titles += "  " + window.title + "\n";
  }
  return titles.empty() ? "  (none)\n" : titles;
}

}  // namespace user_test

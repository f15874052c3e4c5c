// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A user at the test's desktop: clicks on the controls of the program's
// windows where the layout probe found them, on the window manager's frame
// buttons, and keeps a record of every step (a screenshot and the list of
// the program's windows) under the build folder, in user-run/<test>/.
#pragma once

#include <string>
#include <vector>

#include "tests/user/control_places.h"
#include "tests/user/user_program.h"
#include "tests/user/x_desktop.h"

namespace user_test {

enum class FrameButton { Minimise, Maximise, Close };

class UserDesk {
 public:
  UserDesk();

  // Records a step: NN-name.png of the whole screen and NN-name.txt with the
  // visible windows of each program and the screen's window tree.
  void Step(const std::string& name, const std::vector<UserProgram*>& programs);
  const std::string& Folder() const { return folder_; }

  // Gives the window the focus and clicks the middle of a control in it
  // (with the second mouse button for 3).
  bool ClickControl(unsigned long window, const ControlKey& key, int button = 1);
  // Clicks the box of a check box.
  bool ClickCheckBox(unsigned long window, const ControlKey& key);
  // Clicks an entry field (or editor) and types text into it.
  bool TypeInto(unsigned long window, const ControlKey& key, const std::string& text);
  // Clicks a button of the frame that the window manager draws around the
  // window; false when the frame has no such button.
  bool ClickFrameButton(unsigned long window, FrameButton button);

 private:
  std::optional<Point> ControlOnScreen(unsigned long window, const ControlKey& key,
                                       bool box = false);

  std::string folder_;
  int steps_ = 0;
};

// The titles of a program's visible windows, one a line, for messages.
std::string WindowTitles(pid_t pid);

}  // namespace user_test

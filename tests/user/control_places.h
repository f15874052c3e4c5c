// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Where the controls of the program's windows lie, as the layout probe
// (probe/layout_probe.cpp) measured them on this display, and where that
// puts them on the screen in a real window of the program.
#pragma once

#include <map>
#include <optional>
#include <string>
#include <tuple>

#include "tests/user/x_desktop.h"

namespace user_test {

struct ControlKey {
  unsigned long window = 0;   // The window's template.
  unsigned long page = 0;     // A notebook page's template, 0 when none.
  unsigned long control = 0;  // 0: the client area itself.
  int row = -1;               // A row of a list control, -1 when none.
  bool operator<(const ControlKey& other) const {
    return std::tie(window, page, control, row) <
           std::tie(other.window, other.page, other.control, other.row);
  }
};

struct Point {
  int x = 0;
  int y = 0;
};

class ControlPlaces {
 public:
  // Runs the probe on the current display; false, with the reason in
  // problem, when it could not measure.
  bool Measure(const std::string& probe, std::string* problem);

  // A control's rectangle in its window's client area, as probed.
  std::optional<Rect> Find(const ControlKey& key) const;
  // The middle of a control in a real window whose client area lies at
  // client. Controls keep their distance from the client area's bottom
  // edge, so a window shown lower than its template (the main window's
  // compact form) still has them at the same place above that edge.
  std::optional<Point> OnScreen(const Rect& client, const ControlKey& key) const;
  // The same for a check box's box: its square at the left end, the only
  // part besides the label's text that takes a click.
  std::optional<Point> BoxOnScreen(const Rect& client, const ControlKey& key) const;

 private:
  std::map<ControlKey, Rect> places_;
};

// The places measured at the start of the test program.
ControlPlaces& MeasuredPlaces();

}  // namespace user_test

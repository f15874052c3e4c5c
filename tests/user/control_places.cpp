// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Reading the layout probe's lines.
#include "tests/user/control_places.h"

#include <sstream>

#include "tests/user/tool_run.h"

namespace user_test {

// Turns the layout probe's output into a map of rectangles, from which the other methods reckon
// points to click in a real window. Measure has to succeed before the lookups find anything; until
// then they return nullopt.
bool ControlPlaces::Measure(const std::string& probe, std::string* problem) {
  const ToolResult result = RunTool({probe}, std::chrono::seconds(120));
  if (result.status != 0) {
    *problem =
        "the layout probe failed (status " + std::to_string(result.status) + "): " + result.output;
    return false;
  }
  std::istringstream lines(result.output);
  std::string line;
  while (std::getline(lines, line)) {
    std::istringstream fields(line);
    ControlKey key;
    Rect rect;
    // Only lines that begin with eight numbers count; others are skipped, and a repeated key keeps
    // its last rectangle.
    if (fields >> key.window >> key.page >> key.control >> key.row >> rect.x >> rect.y >>
        rect.width >> rect.height) {
      places_[key] = rect;
    }
  }
  if (places_.empty()) {
    *problem = "the layout probe measured nothing: " + result.output;
    return false;
  }
  return true;
}

std::optional<Rect> ControlPlaces::Find(const ControlKey& key) const {
  const auto found = places_.find(key);
  return found == places_.end() ? std::nullopt : std::optional<Rect>(found->second);
}

std::optional<Point> ControlPlaces::OnScreen(const Rect& client, const ControlKey& key) const {
  const auto control = Find(key);
  // This key stands for the window's whole client area, whose probed height is needed to measure
  // from the bottom.
  const auto probed = Find({key.window, 0, 0, -1});
  if (!control || !probed) {
    return std::nullopt;
  }
  // With a probed height of 300 and a control 60 by 20 at (10, 260), this is 40. A real client
  // area at x 100 with its bottom at 580 then gives the point (140, 550).
  const int aboveBottom = probed->height - control->y;
  return Point{client.x + control->x + control->width / 2,
               client.Bottom() - aboveBottom + control->height / 2};
}

std::optional<Point> ControlPlaces::BoxOnScreen(const Rect& client, const ControlKey& key) const {
  const auto middle = OnScreen(client, key);
  const auto control = Find(key);
  if (!middle || !control) {
    return std::nullopt;
  }
  // The box is taken to be as wide as the control is high, so half the height reaches its middle.
  return Point{client.x + control->x + control->height / 2, middle->y};
}

ControlPlaces& MeasuredPlaces() {
  static ControlPlaces places;
  return places;
}

}  // namespace user_test

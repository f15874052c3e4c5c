// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "tests/desktop/x_display.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace desktop_check {

namespace {

// A command that cannot start and one that prints nothing both give an empty string, and the exit
// status is dropped. Callers therefore judge success by whether the text they look for is there.
std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return text;
  char buffer[512];
  // A line longer than 511 characters arrives in several pieces, which the append joins again.
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    text += buffer;
  pclose(pipe);
  return text;
}

// Finds the first "name: number" in a tool's output and leaves value alone when there is none. The
// name goes into the pattern unescaped, so it must hold no regex characters. Case counts: "Width"
// does not match xwininfo's "Border width" line.
bool Field(const std::string& text, const char* name, int* value) {
  const std::regex pattern(std::string(name) + R"(:\s*(-?\d+))");
  std::smatch match;
  if (!std::regex_search(text, match, pattern))
    return false;
  *value = std::atoi(match[1].str().c_str());
  return true;
}

// Lower-case hexadecimal, the form the patterns below read back from xwininfo: 4194311 becomes
// "0x400007".
std::string Hex(unsigned long windowId) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", windowId);
  return text;
}

// The window's ancestor that is a child of the root window: the window
// manager's frame around it.
std::string FrameOf(unsigned long windowId) {
  std::string window = Hex(windowId);
  const std::regex parent(R"(Parent window id: (0x[0-9a-f]+)( \(the root window\))?)");
  // Each turn climbs one parent. The bound ends the climb after eight levels, and the result is
  // then empty, as it is when xwininfo names no parent.
  for (int depth = 0; depth < 8; ++depth) {
    const std::string tree = Output("xwininfo -tree -id " + window + " 2>/dev/null");
    std::smatch match;
    if (!std::regex_search(tree, match, parent))
      return "";
    // The second group matches only when the parent is the root, so the window just asked about is
    // the outermost one. A window without a frame around it yields itself.
    if (match[2].matched)
      return window;
    window = match[1].str();
  }
  return "";
}

// xwininfo reports IsViewable only when the window and all its ancestors are mapped.
bool Mapped(const std::string& window) {
  return Output("xwininfo -id " + window + " 2>/dev/null").find("IsViewable") != std::string::npos;
}

bool Run(const std::string& command) {
  return std::system(command.c_str()) == 0;
}

std::string At(const QPoint& point) {
  return std::to_string(point.x()) + " " + std::to_string(point.y());
}

}  // namespace

// Fails, with placement untouched, unless all six numbers are found. A missing frame is no
// failure: the result is true with framed false, so callers must look at framed before they use
// the margins.
bool QueryPlacement(unsigned long windowId, XPlacement* placement) {
  const std::string window = Output("xwininfo -id " + Hex(windowId) + " 2>/dev/null");
  const std::string root = Output("xwininfo -root 2>/dev/null");
  int x = 0, y = 0, width = 0, height = 0, screenWidth = 0, screenHeight = 0;
  if (!Field(window, "Absolute upper-left X", &x) || !Field(window, "Absolute upper-left Y", &y) ||
      !Field(window, "Width", &width) || !Field(window, "Height", &height) ||
      !Field(root, "Width", &screenWidth) || !Field(root, "Height", &screenHeight)) {
    return false;
  }
  placement->client = QRect(x, y, width, height);
  placement->screen = QSize(screenWidth, screenHeight);
  const std::string extents =
      Output("xprop -id " + Hex(windowId) + " _NET_FRAME_EXTENTS 2>/dev/null");
  const std::regex pattern(R"(=\s*(\d+),\s*(\d+),\s*(\d+),\s*(\d+))");
  std::smatch match;
  placement->framed = std::regex_search(extents, match, pattern);
  if (placement->framed) {
    // _NET_FRAME_EXTENTS lists left, right, top, bottom, while QMargins takes left, top, right,
    // bottom, hence groups 1, 3, 2, 4. "1, 2, 20, 5" becomes left 1, top 20, right 2, bottom 5.
    placement->frame =
        QMargins(std::atoi(match[1].str().c_str()), std::atoi(match[3].str().c_str()),
                 std::atoi(match[2].str().c_str()), std::atoi(match[4].str().c_str()));
  }
  return true;
}

bool QueryAllowedActions(unsigned long windowId, std::vector<std::string>* actions) {
  const std::string text =
      Output("xprop -id " + Hex(windowId) + " _NET_WM_ALLOWED_ACTIONS 2>/dev/null");
  // Without the property xprop prints no '=', and actions keeps its old content. A property that
  // is set but empty gives true and an empty list.
  if (text.find('=') == std::string::npos)
    return false;
  actions->clear();
  const std::regex atom(R"(_[A-Z_]+)");
  // Starting at the '=' keeps the property's own name from being collected as an action.
  const std::string values = text.substr(text.find('='));
  for (auto it = std::sregex_iterator(values.begin(), values.end(), atom);
       it != std::sregex_iterator(); ++it) {
    actions->push_back(it->str());
  }
  return true;
}

// The title bar's buttons are small square windows of the frame between the
// frame's top and the client area, mapped, right of the client's middle
// (the window icon is the square left of the title).
bool QueryTitleButtons(unsigned long windowId, std::vector<QRect>* buttons) {
  XPlacement placement;
  const std::string frame = FrameOf(windowId);
  if (frame.empty() || !QueryPlacement(windowId, &placement))
    return false;
  const std::string tree = Output("xwininfo -tree -id " + frame + " 2>/dev/null");
  // The groups are id, width, height and the absolute position; the position relative to the
  // parent is matched but not kept. "18x18+600+4  +700+54" gives an 18 by 18 square at 700,54.
  const std::regex child(
      R"((0x[0-9a-f]+) \(has no name\): \(\)\s+(\d+)x(\d+)[+-]-?\d+[+-]-?\d+\s+\+(-?\d+)\+(-?\d+))");
  buttons->clear();
  for (auto it = std::sregex_iterator(tree.begin(), tree.end(), child);
       it != std::sregex_iterator(); ++it) {
    const std::smatch& match = *it;
    const QRect rect(std::atoi(match[4].str().c_str()), std::atoi(match[5].str().c_str()),
                     std::atoi(match[2].str().c_str()), std::atoi(match[3].str().c_str()));
    const bool square = rect.width() == rect.height() && rect.width() > 4;
    // QRect's bottom is its last row, top + height - 1. With the client's top at 70 and a top
    // margin of 20 the band is rows 50 to 69: a button at 54, 14 high, ends at 67 and counts.
    const bool inTitleBar = rect.bottom() < placement.client.top() &&
                            rect.top() >= placement.client.top() - placement.frame.top();
    // Mapped comes last because it runs xwininfo once more for each candidate.
    if (square && inTitleBar && rect.center().x() > placement.client.center().x() &&
        Mapped(match[1].str())) {
      buttons->push_back(rect);
    }
  }
  // xwininfo lists children in stacking order, so position on the screen has to be restored here.
  std::sort(buttons->begin(), buttons->end(),
            [](const QRect& a, const QRect& b) { return a.x() < b.x(); });
  return !buttons->empty();
}

bool Click(const QPoint& at) {
  return Run("xdotool mousemove " + At(at) + " click 1");
}

// In small steps with pauses, as a hand moves: the window manager starts
// its move once the pointer has gone past its threshold with the button
// held, and follows the pointer from there.
bool Drag(const QPoint& from, const QPoint& to) {
  constexpr int kSteps = 10;
  // The whole drag is built as one xdotool command, so press, moves and release follow each other
  // in a single run.
  std::string command = "xdotool mousemove " + At(from) + " sleep 0.2 mousedown 1 sleep 0.2";
  // Each point is computed from the start, so rounding does not add up: over 26 pixels the first
  // step goes to 3, and the tenth lands exactly on the target.
  for (int step = 1; step <= kSteps; ++step)
    command += " mousemove " + At(from + (to - from) * step / kSteps) + " sleep 0.05";
  return Run(command + " sleep 0.2 mouseup 1");
}

bool Screenshot(const std::string& screenPath) {
  return std::system(("import -window root '" + screenPath + "'").c_str()) == 0;
}

bool CutOut(const std::string& screenPath, const std::string& cutPath, const QRect& cut,
            const std::vector<Mark>& marks) {
  std::ostringstream command;
  // The crop leaves its offset in the image's page, and +repage drops it. With no fill the
  // rectangles are outlines and the controls under them stay visible.
  command << "convert '" << screenPath << "' -crop " << cut.width() << "x" << cut.height() << "+"
          << cut.x() << "+" << cut.y() << " +repage -fill none";
  for (const Mark& mark : marks) {
    // Marks are in screen pixels but are drawn on the cut image: a mark at 120,80 in a cut
    // starting at 100,50 is drawn at 20,30.
    const QRect rect = mark.rect.translated(-cut.topLeft());
    // The stroke setting holds for the draws after it, so each mark sets its own colour first.
    command << " -stroke " << (mark.passed ? "'#00c000'" : "'#ff0000'") << " -draw 'rectangle "
            << rect.left() << "," << rect.top() << " " << rect.right() << "," << rect.bottom()
            << "'";
  }
  command << " '" << cutPath << "'";
  return std::system(command.str().c_str()) == 0;
}

}  // namespace desktop_check

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The desktop's windows and input through xdotool, xwininfo, xprop and
// ImageMagick's import.
#include "tests/user/x_desktop.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <sstream>
#include <thread>

#include "tests/support/harness/child_process.h"
#include "tests/support/harness/wait.h"
#include "tests/user/tool_run.h"

namespace user_test {

namespace {

namespace fs = std::filesystem;
using Clock = std::chrono::steady_clock;

// Gives the id in the form handed to xwininfo and xprop, so 31 becomes 0x1f; the xdotool calls
// take the same id in decimal.
std::string Hex(unsigned long window) {
  std::ostringstream text;
  text << "0x" << std::hex << window;
  return text.str();
}

void Pause(int ms) {
  std::this_thread::sleep_for(milliseconds(ms));
}

// Empty lines are dropped, so a tool that printed nothing yields an empty list.
std::vector<std::string> Lines(const std::string& text) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  std::string line;
  while (std::getline(in, line)) {
    if (!line.empty()) {
      lines.push_back(line);
    }
  }
  return lines;
}

// The atoms listed after "=" in an xprop line of the property.
std::vector<std::string> AtomList(unsigned long window, const std::string& property) {
  const ToolResult result = RunTool({"xprop", "-id", Hex(window), property});
  std::vector<std::string> atoms;
  // xprop prints no "=" for a property the window lacks, so a missing property and a failed run
  // both end as an empty list.
  const std::size_t equals = result.output.find('=');
  if (result.status != 0 || equals == std::string::npos) {
    return atoms;
  }
  std::istringstream list(result.output.substr(equals + 1));
  std::string atom;
  while (std::getline(list, atom, ',')) {
    // An item of blanks alone is emptied here; the next erase then starts at npos + 1, which is 0,
    // and leaves it empty for the check below to drop.
    atom.erase(0, atom.find_first_not_of(" \n"));
    atom.erase(atom.find_last_not_of(" \n") + 1);
    if (!atom.empty()) {
      atoms.push_back(atom);
    }
  }
  return atoms;
}

// With --all a window must match both the pid and the title pattern, which xdotool reads as a
// regular expression. The exit status is not looked at: no match simply leaves no ids to collect.
std::vector<unsigned long> SearchWindows(pid_t pid, const std::string& titlePattern) {
  const ToolResult result = RunTool({"xdotool", "search", "--all", "--onlyvisible", "--pid",
                                     std::to_string(pid), "--name", titlePattern});
  std::vector<unsigned long> windows;
  for (const std::string& line : Lines(result.output)) {
    // Only lines made of digits alone are taken as ids, since stoul throws on text that is no
    // number.
    if (line.find_first_not_of("0123456789") == std::string::npos) {
      windows.push_back(std::stoul(line));
    }
  }
  return windows;
}

}  // namespace

std::vector<XWindow> VisibleWindows(pid_t pid) {
  std::vector<XWindow> windows;
  // Without a process there is nothing to search for, so no tool is run.
  if (pid <= 0) {
    return windows;
  }
  for (unsigned long id : SearchWindows(pid, ".*")) {
    std::string title = RunTool({"xdotool", "getwindowname", std::to_string(id)}).output;
    // The newline that xdotool prints after the name has to go, or comparisons with a plain title,
    // as in MainWindow, would fail.
    while (!title.empty() && title.back() == '\n') {
      title.pop_back();
    }
    windows.push_back({id, title});
  }
  return windows;
}

// Returns the first id found, or 0 when the deadline passes or the program ends. The pattern
// matches anywhere in a title, so callers anchor it, as in "^Send Note$".
unsigned long WaitForWindow(pid_t pid, const std::string& titlePattern, milliseconds deadline) {
  unsigned long window = 0;
  // A program that has ended shows no window any more: the wait ends there.
  test_harness::WaitUntil(
      [&] {
        const std::vector<unsigned long> found = SearchWindows(pid, titlePattern);
        window = found.empty() ? 0 : found.front();
        return window != 0;
      },
      [&] { return test_harness::ProcessEnded(pid) ? "ended" : ""; }, deadline, milliseconds(100));
  return window;
}

bool ShowsWindow(pid_t pid, const std::string& titlePattern) {
  return !SearchWindows(pid, titlePattern).empty();
}

bool WaitForNoWindow(pid_t pid, const std::string& titlePattern, milliseconds deadline) {
  const auto end = Clock::now() + deadline;
  // The look comes before the clock is read, so even a deadline of zero gets one look.
  do {
    if (SearchWindows(pid, titlePattern).empty()) {
      return true;
    }
    Pause(100);
  } while (Clock::now() < end);
  return false;
}

// IsViewable means that the window and all its ancestors are mapped; a window that is gone makes
// xwininfo fail and counts as not mapped.
bool IsMapped(unsigned long window) {
  const ToolResult result = RunTool({"xwininfo", "-id", Hex(window)});
  return result.status == 0 && result.output.find("Map State: IsViewable") != std::string::npos;
}

std::optional<Rect> ClientRect(unsigned long window) {
  const ToolResult result = RunTool({"xwininfo", "-id", Hex(window)});
  if (result.status != 0) {
    return std::nullopt;
  }
  Rect rect;
  int found = 0;
  for (const std::string& line : Lines(result.output)) {
    const std::size_t colon = line.find(':');
    if (colon == std::string::npos) {
      continue;
    }
    // A line that holds a colon has a non-blank character at or before it, so start never passes
    // colon. For "  Width: 640" start is 2 and colon 7, which gives "Width" and the value 640.
    const std::size_t start = line.find_first_not_of(' ');
    const std::string name = line.substr(start, colon - start);
    const int value = std::atoi(line.c_str() + colon + 1);
    // Names are matched from their beginning, which keeps out the "Relative upper-left" lines and
    // "Border width".
    int* field = name.rfind("Absolute upper-left X", 0) == 0   ? &rect.x
                 : name.rfind("Absolute upper-left Y", 0) == 0 ? &rect.y
                 : name.rfind("Width", 0) == 0                 ? &rect.width
                 : name.rfind("Height", 0) == 0                ? &rect.height
                                                               : nullptr;
    if (field != nullptr) {
      *field = value;
      ++found;
    }
  }
  // A rectangle with a field missing is never handed out; all four must have been read.
  return found == 4 ? std::optional<Rect>(rect) : std::nullopt;
}

// Settled means three comparisons in a row without change, so four equal readings and at least 450
// ms. After 50 looks, 7.5 seconds of pauses, the last reading is returned even if the window still
// moves; it is empty when the window could not be read.
std::optional<Rect> SettledClientRect(unsigned long window) {
  constexpr int LOOKS = 50;
  constexpr int APART_MS = 150;
  constexpr int STILL_LOOKS = 3;
  std::optional<Rect> last = ClientRect(window);
  int still = 0;
  for (int look = 0; look < LOOKS && still < STILL_LOOKS; ++look) {
    Pause(APART_MS);
    const std::optional<Rect> now = ClientRect(window);
    const bool same = now && last && now->x == last->x && now->y == last->y &&
                      now->width == last->width && now->height == last->height;
    still = same ? still + 1 : 0;
    last = now;
  }
  return last;
}

// The property lists left, right, top and bottom in that order: "= 1, 1, 22, 5" gives a top of 22.
// Fewer than four numbers count as no frame.
std::optional<FrameExtents> Frame(unsigned long window) {
  const ToolResult result = RunTool({"xprop", "-id", Hex(window), "_NET_FRAME_EXTENTS"});
  FrameExtents extents;
  const std::size_t equals = result.output.find('=');
  if (result.status != 0 || equals == std::string::npos ||
      std::sscanf(result.output.c_str() + equals + 1, " %d, %d, %d, %d", &extents.left,
                  &extents.right, &extents.top, &extents.bottom) != 4) {
    return std::nullopt;
  }
  return extents;
}

std::vector<std::string> AllowedActions(unsigned long window) {
  return AtomList(window, "_NET_WM_ALLOWED_ACTIONS");
}

std::string IcccmState(unsigned long window) {
  const ToolResult result = RunTool({"xprop", "-id", Hex(window), "WM_STATE"});
  const std::size_t at = result.output.find("window state: ");
  if (at == std::string::npos) {
    return "Withdrawn";
  }
  // From "window state: Normal" this leaves "Normal". Should no newline follow, the count is
  // larger than the rest and substr stops at the end of the text.
  const std::size_t start = at + std::string("window state: ").size();
  return result.output.substr(start, result.output.find('\n', start) - start);
}

namespace {

// The window with its frame around it.
std::optional<Rect> FramedRect(unsigned long window) {
  const std::optional<Rect> client = ClientRect(window);
  const std::optional<FrameExtents> frame = Frame(window);
  if (!client) {
    return std::nullopt;
  }
  // A window without readable extents is still measured, with default extents.
  const FrameExtents extents = frame.value_or(FrameExtents{});
  // A client of 640 by 480 at 100, 100 with extents 1, 1, 22, 5 becomes 642 by 507 at 99, 78.
  return Rect{client->x - extents.left, client->y - extents.top,
              client->width + extents.left + extents.right,
              client->height + extents.top + extents.bottom};
}

// The right and bottom edges lie outside, so two rectangles side by side never both hold a point.
bool Contains(const Rect& rect, int x, int y) {
  return x >= rect.x && x < rect.Right() && y >= rect.y && y < rect.Bottom();
}

// The managed windows from the bottom of the stack to its top.
std::vector<unsigned long> StackingOrder() {
  const ToolResult result = RunTool({"xprop", "-root", "_NET_CLIENT_LIST_STACKING"});
  std::vector<unsigned long> windows;
  // The ids follow "#" as hexadecimal numbers parted by commas; strtoul skips the blank before
  // each and accepts its 0x.
  const std::size_t hash = result.output.find('#');
  if (hash == std::string::npos) {
    return windows;
  }
  std::istringstream list(result.output.substr(hash + 1));
  std::string id;
  while (std::getline(list, id, ',')) {
    windows.push_back(std::strtoul(id.c_str(), nullptr, 16));
  }
  return windows;
}

}  // namespace

// True when the point lies in the window or its frame and no mapped window higher in the stack
// covers it. Only windows in the window manager's list are weighed; one that is not listed itself
// gives false.
bool TopmostAt(unsigned long window, int x, int y) {
  const std::optional<Rect> own = FramedRect(window);
  if (!own || !Contains(*own, x, y)) {
    return false;
  }
  const std::vector<unsigned long> stack = StackingOrder();
  auto above = std::find(stack.begin(), stack.end(), window);
  if (above == stack.end()) {
    return false;
  }
  // The search starts one past the window itself, as the list runs from bottom to top.
  for (++above; above != stack.end(); ++above) {
    // A minimised window stays in the list, so it must be passed over here or it would seem to
    // cover the point.
    const std::optional<Rect> other = IsMapped(*above) ? FramedRect(*above) : std::nullopt;
    if (other && Contains(*other, x, y)) {
      return false;
    }
  }
  return true;
}

std::string WindowTree() {
  return RunTool({"xwininfo", "-root", "-tree"}).output;
}

bool IsActive(unsigned long window) {
  const std::string active = RunTool({"xdotool", "getactivewindow"}).output;
  // No answer from xdotool reads as 0, which matches no real window.
  return std::strtoul(active.c_str(), nullptr, 10) == window;
}

// A request that the window manager has not carried out within a moment
// is made again.
bool Activate(unsigned long window) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    // The tool's result is not used, because IsActive below decides whether the request took
    // effect.
    RunTool({"xdotool", "windowactivate", "--sync", std::to_string(window)},
            std::chrono::seconds(5));
    if (test_harness::WaitUntil([window] { return IsActive(window); }, [] { return std::string(); },
                                milliseconds(500), milliseconds(50))) {
      return true;
    }
  }
  return false;
}

// The pointer is moved without xdotool's --sync, which waits some fifteen
// seconds when the pointer is already where it is sent; the server takes
// the move and the click in the order they are given anyway.
bool Click(int x, int y, int button) {
  return RunTool({"xdotool", "mousemove", std::to_string(x), std::to_string(y), "click",
                  std::to_string(button)})
             .status == 0;
}

bool TypeText(const std::string& text) {
  // The "--" keeps a text that begins with a dash from being read as an option. At 40 ms a key,
  // 1000 characters need about 40 seconds, hence the long limit.
  return RunTool({"xdotool", "type", "--delay", "40", "--", text}, std::chrono::seconds(60))
             .status == 0;
}

// The keys go to whichever window has the focus, so the caller has to activate or click the right
// one first.
bool PressKey(const std::string& keys) {
  return RunTool({"xdotool", "key", "--delay", "60", keys}).status == 0;
}

bool Screenshot(const std::string& path) {
  std::error_code ignored;
  // The folder has to exist before import writes into it; if it cannot be made, import fails and
  // the result is false.
  fs::create_directories(fs::path(path).parent_path(), ignored);
  return RunTool({"import", "-window", "root", path}).status == 0;
}

}  // namespace user_test

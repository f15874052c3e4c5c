#include "tests/desktop/x_display.h"

#include <cstdio>
#include <cstdlib>
#include <regex>
#include <sstream>

namespace desktop_check {

namespace {

std::string Output(const std::string& command) {
  std::string text;
  FILE* pipe = popen(command.c_str(), "r");
  if (pipe == nullptr)
    return text;
  char buffer[512];
  while (std::fgets(buffer, sizeof buffer, pipe) != nullptr)
    text += buffer;
  pclose(pipe);
  return text;
}

bool Field(const std::string& text, const char* name, int* value) {
  const std::regex pattern(std::string(name) + R"(:\s*(-?\d+))");
  std::smatch match;
  if (!std::regex_search(text, match, pattern))
    return false;
  *value = std::atoi(match[1].str().c_str());
  return true;
}

std::string Hex(unsigned long windowId) {
  char text[32];
  std::snprintf(text, sizeof text, "0x%lx", windowId);
  return text;
}

}  // namespace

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
    placement->frame =
        QMargins(std::atoi(match[1].str().c_str()), std::atoi(match[3].str().c_str()),
                 std::atoi(match[2].str().c_str()), std::atoi(match[4].str().c_str()));
  }
  return true;
}

bool Screenshot(const std::string& screenPath) {
  return std::system(("import -window root '" + screenPath + "'").c_str()) == 0;
}

bool CutOut(const std::string& screenPath, const std::string& cutPath, const QRect& cut,
            const std::vector<Mark>& marks) {
  std::ostringstream command;
  command << "convert '" << screenPath << "' -crop " << cut.width() << "x" << cut.height() << "+"
          << cut.x() << "+" << cut.y() << " +repage -fill none";
  for (const Mark& mark : marks) {
    const QRect rect = mark.rect.translated(-cut.topLeft());
    command << " -stroke " << (mark.passed ? "'#00c000'" : "'#ff0000'") << " -draw 'rectangle "
            << rect.left() << "," << rect.top() << " " << rect.right() << "," << rect.bottom()
            << "'";
  }
  command << " '" << cutPath << "'";
  return std::system(command.str().c_str()) == 0;
}

}  // namespace desktop_check

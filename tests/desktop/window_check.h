// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// One look at a window of the program on the X server: the window is shown
// framed by the window manager, every control its form shows must lie
// wholly inside the visible part of its client area (a notebook page's
// controls inside their notebook), the manager may offer maximise and
// resize only where the frame has its maximise button, and a screenshot is
// kept, once as it is and once with the controls' rectangles drawn over it
// (green when whole, red when not). Findings go to OUTPUT_FOLDER/report.txt.
#pragma once

#include <QRect>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "platform/win/pmwin.h"
#include "tests/desktop/x_display.h"

namespace desktop_check {

// What a form does with each of its controls.
enum class Expect {
  Whole,     // Shows wholly inside the visible client area.
  MayBeCut,  // The form cuts it off (the status list of the compact form).
  Unseen,    // The form shows none of it (all but the mini icon).
};

Expect AllWhole(ULONG controlId);

struct Capture {
  std::string name;
  HWND window;
  std::function<Expect(ULONG controlId)> expect;
  // The form's frame has its maximise button or a sizing border: window
  // managers offer maximise and sizing together, on a window they may size.
  bool sizeable = false;
  // A notebook page the window shows, and the notebook it lies in.
  HWND page = 0;
  ULONG notebookId = 0;
};

class Checker {
 public:
  explicit Checker(std::string folder);

  // Looks at the window once the window manager has framed it and left it
  // alone; client receives its client area on the screen. False when the
  // window could not be looked at (a failure is recorded).
  bool Check(const Capture& capture, QRect* client = nullptr);
  void Fail(const std::string& name, const std::string& what);
  void Note(const std::string& name, const std::string& what);
  int Failures() const { return failures_; }

 private:
  void CheckControls(const Capture& capture, HWND dialog, const QRect& bounds, const QRect& client,
                     std::vector<Mark>* marks);
  void CheckOffers(const Capture& capture, unsigned long windowId);

  std::string folder_;
  std::ofstream report_;
  int failures_ = 0;
};

// Runs the program's message loop for a while.
void Pump(int milliseconds);
std::string Describe(const QRect& rect);

}  // namespace desktop_check

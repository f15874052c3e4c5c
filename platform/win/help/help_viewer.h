// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the help viewer, a small window that shows
// one help panel at a time, its title as a heading over its plain text.
#pragma once

#include <QWidget>
#include <string>

#include "platform/types.h"

class QLabel;
class QPlainTextEdit;

class HelpViewer : public QWidget {
 public:
  explicit HelpViewer(const std::string& windowTitle);

  // Shows the panel with the given id, title and text, and brings the viewer
  // to the front.
  void ShowPanel(ULONG id, const std::string& title, const std::string& text);

  // The id of the panel on view, or 0 while the viewer is hidden.
  ULONG ShownPanel() const;

 private:
  QLabel* heading_;
  QPlainTextEdit* text_;
  ULONG panel_ = 0;
};

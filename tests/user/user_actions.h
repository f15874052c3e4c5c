// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What a user does over and over in the user tests, as steps of the
// program's windows: naming a control, sending a note from the main window
// to an entry of the address book, and ending the program with Exit.
#pragma once

#include <string>

#include "resources/resource_ids.h"
#include "tests/user/user_desk.h"

namespace user_test {

inline ControlKey Control(ULONG window, ULONG control) {
  return {window, 0, control, -1};
}

inline ControlKey PageControl(ULONG page, ULONG control) {
  return {DLG_CONFIG, page, control, -1};
}

inline ControlKey PageIcon(int row) {
  return {DLG_CONFIG, 0, CONFIG_PAGE_LIST, row};
}

// A wait that proves something did not happen (a key taken without effect,
// a note not sent, a window not opened): long enough for a busy machine to
// have acted on it.
inline constexpr milliseconds NOTHING_HAPPENS{500};

inline constexpr int DEBUG_PAGE_ICON = 1;
inline constexpr int NAMES_PAGE_ICON = 3;

// The length of the note message for a name and a note: the status value
// of a note delivered.
inline ULONG MessageLength(const std::string& name, const std::string& note) {
  return static_cast<ULONG>(8 + name.size() + note.size());
}

// The program's main window once it is shown, 0 when it is not. The help
// viewer has the same title; the main window is the older of the two,
// whose X window the toolkit made first.
unsigned long MainWindow(UserProgram& program);

// Opens the Send Note window from the main window, selects the entry in
// row, types the note and presses Send; the window stays open (in
// *sendNote) until the caller has seen what came of it, so that no click
// meant for it lands on a window that the note made pop up. Fails the test
// (fatally) when a step cannot be made.
void SendFromMainWindow(UserDesk& desk, UserProgram& program, const std::string& note,
                        unsigned long* sendNote, int row = 0);
// Presses the Send Note window's Close button.
void CloseSendNote(UserDesk& desk, UserProgram& program, unsigned long sendNote);

// Maximises the main window with its frame button, so that it shows its
// full form with the status list (for the steps' screenshots).
void ShowStatusList(UserDesk& desk, UserProgram& program);

// Opens the Note History from the main window's popup menu; 0 when it
// does not open.
unsigned long OpenHistory(UserDesk& desk, UserProgram& program);

// Presses Exit in the main window and expects the program to end with 0.
void ExitFromMainWindow(UserDesk& desk, UserProgram& program);

}  // namespace user_test

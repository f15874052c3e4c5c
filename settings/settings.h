// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The settings: their keys, defaults and capacities (setting_keys.h), and the in-memory
// copies that every part of the program reads. The first 27 are the
// program's own; SET_NOTIFY and SET_TRAY_ICON switch the desktop
// notifications and the tray icon, SET_ANNOUNCE the announcement of this
// copy on the network, and SET_KEEP_UNDELIVERED the keeping of notes that
// found nobody listening until their recipient can be reached, which sit
// beside it.
//
// The copies are shared with the transport threads. A reader copies a value
// out under the settings lock; a writer replaces it whole, so no reader ever
// sees half of a value.
#pragma once

#include <atomic>
#include <string>

#include "settings/setting_keys.h"

// The in-memory copy of one setting (empty before the start-up read).
// Setting 0 has no copy: its value lives in ListenPort, so this is empty.
std::string SettingValue(int index);
// Replaces the in-memory copy; a value longer than capacity - 1 bytes is cut.
// Setting 0 is ignored. The DebugLog copy also switches the debug log: on
// unless ValueIsOff holds for it.
void SetSettingValue(int index, const std::string& value);
// Convenience readers over SettingValue.
bool SettingIsOn(int index);   // ValueIsOn of the copy.
bool SettingIsOff(int index);  // ValueIsOff of the copy.
int SettingNumber(int index);  // atoi of the copy.

// The decimal conversion of stored numbers, as atoi does it (leading blanks,
// an optional sign, digits up to the first non-digit; no digits give 0), but
// a number beyond the range of int is held at its nearest end.
int DecimalValue(const char* text);

// Reads every setting from the profile into the copies, in the start-up
// order, decoding "AutoText"; then reads "Socket" (default PortText) into
// ListenPort. Main thread, while the main window is created.
void ReadAllSettings();
// The port this copy listens on as the profile gives it: "Socket" of
// MainSection (default PortText) as a number. ReadAllSettings puts it into
// ListenPort; a sender without windows reads it through this alone.
int StoredListenPort();
// Empties every copy, the version text and ListenPort, which switches the
// debug log off (tests).
void ClearAllSettings();

// "AutoText" line-end coding: CR <-> "~", LF <-> "^".
std::string DecodeAutoText(const std::string& stored);
std::string EncodeAutoText(const std::string& text);

// This copy's TCP port, set by ReadAllSettings.
extern std::atomic<int> ListenPort;

// The version text the main window shows ("OS/2 1.12"), at most 31 bytes;
// read by the receive listener for automatic replies.
std::string VersionTextValue();
void SetVersionText(const std::string& text);
// The version as this copy shows it to its user, naming the system it runs
// on: "Linux 1.12" for the "OS/2 1.12" that peers and the note log carry.
std::string ShownVersionText();

// The port every copy listens on unless told otherwise.
inline constexpr int USUAL_PORT = 6711;
// How the user tells this copy from others on one machine where the
// program names itself: "Jotnet/2", and "Jotnet/2 on port 7300" for a copy
// that does not listen on the usual port.
std::string CopyName(int port);

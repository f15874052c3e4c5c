// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Symbolic numbers of the program's resources: dialog templates, the popup
// menu and its commands, pointers (icons), the help table, and the controls
// of every template.
//
// A template's number is also the window identifier of every window made
// from it, so windows of one kind are found among the desktop's children by
// these numbers. Control names carry their window's prefix; several windows
// reuse the same numbers for different controls.
#pragma once

#include "platform/types.h"

// Dialog templates.
constexpr ULONG DLG_MAIN = 256;
constexpr ULONG DLG_SEND_NOTE = 257;
constexpr ULONG DLG_CONFIG = 258;
constexpr ULONG DLG_RECEIVED_NOTE = 259;
constexpr ULONG DLG_REPLY = 260;
constexpr ULONG DLG_USER_PAGE = 261;
constexpr ULONG DLG_DEBUG_PAGE = 262;
constexpr ULONG DLG_SETUP_PAGE = 263;
constexpr ULONG DLG_NAMES_PAGE = 264;
constexpr ULONG DLG_AUTOREPLY_DISPLAY = 265;
constexpr ULONG DLG_AUTOREPLY_PAGE = 267;
constexpr ULONG DLG_ABOUT = 268;
constexpr ULONG DLG_THREADS_PAGE = 269;
constexpr ULONG DLG_HISTORY = 270;
constexpr ULONG DLG_NETWORK_COPIES = 271;

// The main window's popup menu and its commands.
constexpr ULONG MENU_MAIN_POPUP = 266;
constexpr ULONG CMD_MENU_SEND = 700;
constexpr ULONG CMD_MENU_CONFIG = 701;
constexpr ULONG CMD_MENU_CLEAR = 702;
constexpr ULONG CMD_MENU_ABOUT = 703;
constexpr ULONG CMD_MENU_HISTORY = 704;
constexpr ULONG CMD_MENU_SEND_WAITING = 707;
constexpr ULONG CMD_MENU_MAXIMIZE = 256;
constexpr ULONG CMD_MENU_EXIT = 999;
// Not in the menu: brings the main window to the user (a click on the tray
// icon, another start of the program on the same port).
constexpr ULONG CMD_RAISE_MAIN = 705;
// Not in the menu: a click on the tray icon, which brings the note that has
// waited longest unread, else the main window.
constexpr ULONG CMD_TRAY_CLICK = 706;

// Pointers. Numbers 256 and up are the frame icons of the templates with the
// same number; the small numbers are the program icon, the mini icon and the
// page icons of the configuration notebook.
constexpr ULONG PTR_PROGRAM = 1;
constexpr ULONG PTR_PAGE_USER = 2;
constexpr ULONG PTR_SEND = 3;
constexpr ULONG PTR_PAGE_SETUP = 4;
constexpr ULONG PTR_PAGE_NAMES = 5;
constexpr ULONG PTR_PAGE_DEBUG = 6;
constexpr ULONG PTR_PAGE_AUTOREPLY = 7;
constexpr ULONG PTR_MINI_ICON = 8;
constexpr ULONG PTR_RECEIVED = 9;
constexpr ULONG PTR_PAGE_THREADS = 10;

// The help table resource.
constexpr ULONG HELP_TABLE_MAIN = 1;

// Main window (256).
constexpr ULONG MAIN_SEND = 1000;
constexpr ULONG MAIN_CONFIG = 1001;
constexpr ULONG MAIN_CLEAR = 1002;
constexpr ULONG MAIN_EXIT = 1003;
constexpr ULONG MAIN_VERSION_LABEL = 1004;
constexpr ULONG MAIN_ICON = 1005;
constexpr ULONG MAIN_STATUS_LIST = 1006;
constexpr ULONG MAIN_VERSION_TEXT = 1007;
constexpr ULONG MAIN_ABOUT = 1008;
constexpr ULONG MAIN_MINI_ICON = 1009;

// Send Note window (257).
constexpr ULONG SEND_NOTE_SEND = 1000;
constexpr ULONG SEND_NOTE_TO_LABEL = 1001;
constexpr ULONG SEND_NOTE_TEXT = 1002;
constexpr ULONG SEND_NOTE_STATUS = 1003;
constexpr ULONG SEND_NOTE_CLOSE = 1004;
constexpr ULONG SEND_NOTE_NAMES = 1005;
constexpr ULONG SEND_NOTE_TEXT_LABEL = 1006;

// Configuration window (258).
constexpr ULONG CONFIG_PAGE_LIST = 1000;
constexpr ULONG CONFIG_NOTEBOOK = 1001;
constexpr ULONG CONFIG_CAPTION = 1002;
constexpr ULONG CONFIG_DONE = 1003;

// Received-note window (259).
constexpr ULONG RECEIVED_FROM_GROUP = 1000;
constexpr ULONG RECEIVED_HOST = 1001;
constexpr ULONG RECEIVED_NAME_GROUP = 1002;
constexpr ULONG RECEIVED_NOTE = 1003;
constexpr ULONG RECEIVED_CLOSE = 1004;
constexpr ULONG RECEIVED_REPLY = 1005;
constexpr ULONG RECEIVED_REPLY_INCLUDE = 1006;

// Reply window (260).
constexpr ULONG REPLY_TEXT = 1000;
constexpr ULONG REPLY_HOST = 1001;
constexpr ULONG REPLY_TO_GROUP = 1002;
constexpr ULONG REPLY_SEND = 1003;
constexpr ULONG REPLY_CANCEL = 1004;
constexpr ULONG REPLY_STATUS = 1005;

// User page (261).
constexpr ULONG USER_NAME = 1000;
constexpr ULONG USER_NAME_GROUP = 1001;
constexpr ULONG USER_HOST = 1002;
constexpr ULONG USER_HOST_GROUP = 1003;
constexpr ULONG USER_NAME_HINT = 1004;

// Debug page (262).
constexpr ULONG DEBUG_LOG_NOTES = 1000;
constexpr ULONG DEBUG_DEBUG_LOG = 1001;
constexpr ULONG DEBUG_STATUS = 1002;
constexpr ULONG DEBUG_LINES = 1003;
constexpr ULONG DEBUG_LINES_LABEL = 1004;
constexpr ULONG DEBUG_NOTE_LOG_NAME = 1005;
constexpr ULONG DEBUG_DEBUG_LOG_NAME = 1006;

// Setup page (263).
constexpr ULONG SETUP_CLOSE_AFTER_SEND = 1000;
constexpr ULONG SETUP_CLOSE_AFTER_REPLY = 1001;
constexpr ULONG SETUP_POPUP = 1002;
constexpr ULONG SETUP_BEEP = 1003;
constexpr ULONG SETUP_FREQUENCY = 1004;
constexpr ULONG SETUP_DURATION = 1005;
constexpr ULONG SETUP_FREQUENCY_LABEL = 1006;
constexpr ULONG SETUP_DURATION_LABEL = 1007;
constexpr ULONG SETUP_BEEP_GROUP = 1008;
constexpr ULONG SETUP_ARE_YOU_SURE = 1009;
constexpr ULONG SETUP_MINI_ICON = 1010;
constexpr ULONG SETUP_CLEAR_AUTO_LABEL = 1011;
constexpr ULONG SETUP_CLEAR_AUTO = 1012;
constexpr ULONG SETUP_NOTIFY = 1013;
constexpr ULONG SETUP_TRAY_ICON = 1014;
constexpr ULONG SETUP_KEEP_UNDELIVERED = 1015;

// Names page (264).
constexpr ULONG NAMES_NAME = 1000;
constexpr ULONG NAMES_HOST = 1001;
constexpr ULONG NAMES_NAME_LABEL = 1002;
constexpr ULONG NAMES_PORT_LABEL = 1003;
constexpr ULONG NAMES_ADD = 1004;
constexpr ULONG NAMES_LIST = 1005;
constexpr ULONG NAMES_SORT = 1006;
constexpr ULONG NAMES_LAST_NAME_FIRST = 1007;
constexpr ULONG NAMES_DELETE = 1008;
constexpr ULONG NAMES_MODIFY = 1009;
constexpr ULONG NAMES_PORT_6711 = 1010;
constexpr ULONG NAMES_HOST_LABEL = 1011;
constexpr ULONG NAMES_PORT = 1012;
constexpr ULONG NAMES_REVERSE_LOOKUP = 1013;
constexpr ULONG NAMES_NETWORK = 1014;

// Auto-reply display (265).
constexpr ULONG AUTOREPLY_FROM_GROUP = 1000;
constexpr ULONG AUTOREPLY_HOST = 1001;
constexpr ULONG AUTOREPLY_NAME_GROUP = 1002;
constexpr ULONG AUTOREPLY_TEXT = 1003;
constexpr ULONG AUTOREPLY_CLOSE = 1004;
constexpr ULONG AUTOREPLY_TIME_LABEL = 1006;
constexpr ULONG AUTOREPLY_VERSION_LABEL = 1007;
constexpr ULONG AUTOREPLY_TIME = 1008;
constexpr ULONG AUTOREPLY_VERSION = 1009;

// Auto Reply page (267).
constexpr ULONG AUTO_PAGE_ENABLE = 1000;
constexpr ULONG AUTO_PAGE_VERSION = 1001;
constexpr ULONG AUTO_PAGE_TIME = 1002;
constexpr ULONG AUTO_PAGE_NAME = 1003;
constexpr ULONG AUTO_PAGE_OPTIONS_GROUP = 1004;
constexpr ULONG AUTO_PAGE_TEXT = 1005;
constexpr ULONG AUTO_PAGE_TEXT_LABEL = 1006;

// About box (268).
constexpr ULONG ABOUT_OKAY = 1000;
constexpr ULONG ABOUT_HEADING = 1001;
constexpr ULONG ABOUT_VERSION_LABEL = 1002;
constexpr ULONG ABOUT_VERSION = 1003;
constexpr ULONG ABOUT_DESCRIPTION = 1004;
constexpr ULONG ABOUT_APPEAL = 1005;
constexpr ULONG ABOUT_CONTACT_NAME = 1006;
constexpr ULONG ABOUT_CONTACT_COUNTRY = 1009;
constexpr ULONG ABOUT_ICON = 1010;
constexpr ULONG ABOUT_CONTACT_WEB = 1011;

// Threads page (269).
constexpr ULONG THREADS_COUNT = 1000;
constexpr ULONG THREADS_COUNT_LABEL = 1001;
constexpr ULONG THREADS_EXPLANATION = 1002;

// Note history (270).
constexpr ULONG HISTORY_SEARCH_LABEL = 1000;
constexpr ULONG HISTORY_SEARCH = 1001;
constexpr ULONG HISTORY_LIST = 1002;
constexpr ULONG HISTORY_NOTE = 1003;
constexpr ULONG HISTORY_REPLY = 1004;
constexpr ULONG HISTORY_COUNT = 1005;
constexpr ULONG HISTORY_CLOSE = 1006;
// Copies on the network (271).
constexpr ULONG NETWORK_STATUS = 1000;
constexpr ULONG NETWORK_LIST = 1001;
constexpr ULONG NETWORK_ANNOUNCE = 1002;
constexpr ULONG NETWORK_ANNOUNCED = 1003;
constexpr ULONG NETWORK_ADD = 1004;
constexpr ULONG NETWORK_CLOSE = 1005;

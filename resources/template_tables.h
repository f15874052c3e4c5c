// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The dialog templates of the program, one table per window, and the style
// shorthands the tables are written with.
//
// Each table lists its controls in template order; the window layer makes
// them, and the tab order follows, in the order they stand on the screen.
// Positions and sizes are dialog units from the lower left corner of
// the dialog.
#pragma once

#include "platform/win/dialog_template.h"

namespace template_style {

constexpr ULONG kPushButton = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;
constexpr ULONG kDefaultButton = kPushButton | BS_DEFAULT;
constexpr ULONG kCheckBox = WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX;
constexpr ULONG kText = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP;
constexpr ULONG kCentredLineText = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_VCENTER;
constexpr ULONG kRightText = WS_VISIBLE | SS_TEXT | DT_RIGHT | DT_TOP;
constexpr ULONG kCentredText = WS_VISIBLE | SS_TEXT | DT_CENTER | DT_TOP;
constexpr ULONG kParagraph = WS_VISIBLE | SS_TEXT | DT_LEFT | DT_TOP | DT_WORDBREAK;
// A status line: a status wider than the line keeps the host it names.
constexpr ULONG kStatusText = kText | DT_ELIDEMIDDLE;
constexpr ULONG kGroupBox = WS_VISIBLE | SS_GROUPBOX;
constexpr ULONG kIcon = WS_VISIBLE | SS_ICON;
constexpr ULONG kEntryField = WS_VISIBLE | WS_TABSTOP | ES_MARGIN | ES_AUTOSCROLL;
constexpr ULONG kEditor = WS_VISIBLE | WS_TABSTOP | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL;
constexpr ULONG kViewer = kEditor | MLS_READONLY;
constexpr ULONG kRowList = WS_VISIBLE | WS_TABSTOP;
constexpr ULONG kSpinButton = WS_VISIBLE | WS_TABSTOP | SPBS_MASTER;
constexpr ULONG kDigitSpinButton = kSpinButton | SPBS_NUMERICONLY;
constexpr ULONG kNameList = WS_VISIBLE | WS_TABSTOP | CCS_EXTENDSEL | CCS_READONLY;
constexpr ULONG kPageList =
    WS_VISIBLE | WS_TABSTOP | CCS_SINGLESEL | CCS_AUTOPOSITION | CCS_READONLY;

// Frames of the top-level windows. Pages have no frame controls at all.
constexpr ULONG kNoteFrame =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_DLGBORDER | FCF_TASKLIST | FCF_ICON;
constexpr ULONG kThinNoteFrame =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_BORDER | FCF_TASKLIST | FCF_ICON;
constexpr ULONG kPageFrame = 0;
// A window the user sizes, whose controls follow its size.
constexpr ULONG kSizeableFrame =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_SIZEBORDER | FCF_TASKLIST | FCF_ICON;
// The windows a user writes and reads notes in can be made larger than
// their templates.
constexpr ULONG kSizeableNoteFrame =
    FCF_TITLEBAR | FCF_SYSMENU | FCF_MINBUTTON | FCF_SIZEBORDER | FCF_TASKLIST | FCF_ICON;

// How controls follow a window made larger (ControlSizing: shares in
// halves of the growth, for x, y, width and height).
constexpr ControlSizing kKeepRight = {2, 0, 0, 0};
constexpr ControlSizing kKeepTop = {0, 2, 0, 0};
constexpr ControlSizing kWiden = {0, 0, 2, 0};
constexpr ControlSizing kWidenAtTop = {0, 2, 2, 0};
constexpr ControlSizing kGrow = {0, 0, 2, 2};
// Two areas one above the other share the growth in height: the upper
// takes the upper half, the lower the lower half, and what stands between
// them moves up by half.
constexpr ControlSizing kGrowUpperHalf = {0, 1, 2, 1};
constexpr ControlSizing kGrowLowerHalf = {0, 0, 2, 1};
constexpr ControlSizing kBetweenHalves = {0, 1, 0, 0};

}  // namespace template_style

extern const DialogTemplate kMainWindowTemplate;
extern const DialogTemplate kSendNoteTemplate;
extern const DialogTemplate kConfigWindowTemplate;
extern const DialogTemplate kReceivedNoteTemplate;
extern const DialogTemplate kReplyTemplate;
extern const DialogTemplate kUserPageTemplate;
extern const DialogTemplate kDebugPageTemplate;
extern const DialogTemplate kSetupPageTemplate;
extern const DialogTemplate kNamesPageTemplate;
extern const DialogTemplate kAutoReplyDisplayTemplate;
extern const DialogTemplate kAutoReplyPageTemplate;
extern const DialogTemplate kAboutBoxTemplate;
extern const DialogTemplate kThreadsPageTemplate;
extern const DialogTemplate kHistoryTemplate;
extern const DialogTemplate kNetworkCopiesTemplate;

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Public: scalar types, parameter helpers and constants of our platform layer.
//
// The program is written against a message-driven window system and a small
// control program. This header gives their types and every constant the
// program uses, with values of our own except where the program depends on a
// particular number (list box messages, frame state flags, WM_USER).
#pragma once

#include <cstdint>

using BYTE = std::uint8_t;
using CHAR = char;
using UCHAR = unsigned char;
using SHORT = std::int16_t;
using USHORT = std::uint16_t;
using LONG = std::int32_t;
using ULONG = std::uint32_t;
using BOOL = std::uint32_t;
using APIRET = ULONG;
using PVOID = void*;
using PSZ = char*;
using PCSZ = const char*;

// Window handles are small 32-bit integers; 0 is never a window.
using HWND = ULONG;
using HAB = ULONG;
using HMQ = ULONG;
using HPOINTER = ULONG;
using HMODULE = ULONG;
using HQUEUE = ULONG;
using HEV = ULONG;
using PID = ULONG;
using TID = ULONG;

// Message parameters and results are pointer-sized so that a record address
// fits in one parameter on a 64-bit build.
using MPARAM = std::uintptr_t;
using MRESULT = std::uintptr_t;

// How the record a posted message carries is freed when the message is
// dropped before a window procedure takes it: the window is destroyed
// first, or the queue is cleared at the end. A message that reaches its
// procedure hands the record to it; an empty release frees nothing.
struct PostedRecordRelease {
  void (*release)(void* owner, MPARAM mp1, MPARAM mp2) = nullptr;
  void* owner = nullptr;
};

// Parameter helpers.
constexpr MPARAM MPVOID = 0;
constexpr MPARAM MPFROMLONG(std::uintptr_t value) {
  return value;
}
constexpr MPARAM MPFROMSHORT(USHORT value) {
  return value;
}
constexpr MPARAM MPFROM2SHORT(USHORT low, USHORT high) {
  return static_cast<MPARAM>(static_cast<ULONG>(low) | (static_cast<ULONG>(high) << 16));
}
inline MPARAM MPFROMP(const void* pointer) {
  return reinterpret_cast<MPARAM>(pointer);
}
constexpr MPARAM MPFROMHWND(HWND hwnd) {
  return static_cast<MPARAM>(hwnd);
}
constexpr ULONG LONGFROMMP(MPARAM value) {
  return static_cast<ULONG>(value);
}
constexpr USHORT SHORT1FROMMP(MPARAM value) {
  return static_cast<USHORT>(value & 0xFFFF);
}
constexpr USHORT SHORT2FROMMP(MPARAM value) {
  return static_cast<USHORT>((value >> 16) & 0xFFFF);
}
inline void* PVOIDFROMMP(MPARAM value) {
  return reinterpret_cast<void*>(value);
}
constexpr HWND HWNDFROMMP(MPARAM value) {
  return static_cast<HWND>(value);
}
constexpr MRESULT MRFROMLONG(std::uintptr_t value) {
  return value;
}
constexpr ULONG LONGFROMMR(MRESULT value) {
  return static_cast<ULONG>(value);
}

// Special window handles.
constexpr HWND HWND_DESKTOP = 1;
constexpr HWND HWND_OBJECT = 2;
constexpr HWND HWND_TOP = 3;
constexpr HWND HWND_BOTTOM = 4;
constexpr HMODULE NULLHANDLE = 0;

// Window messages.
constexpr ULONG WM_NULL = 0x0000;
constexpr ULONG WM_CREATE = 0x0001;
constexpr ULONG WM_DESTROY = 0x0002;
constexpr ULONG WM_ENABLE = 0x0004;
constexpr ULONG WM_SHOW = 0x0005;
constexpr ULONG WM_MOVE = 0x0006;
// Sent to a dialog with a sizing border when its client area changes size:
// mp2 the new width and height in pixels (MPFROM2SHORT), mp1 the old ones.
constexpr ULONG WM_SIZE = 0x0007;
constexpr ULONG WM_ACTIVATE = 0x000D;
constexpr ULONG WM_SETFOCUS = 0x000F;
constexpr ULONG WM_COMMAND = 0x0020;
constexpr ULONG WM_SYSCOMMAND = 0x0021;
constexpr ULONG WM_HELP = 0x0022;
constexpr ULONG WM_TIMER = 0x0024;
constexpr ULONG WM_CLOSE = 0x0029;
constexpr ULONG WM_QUIT = 0x002A;
constexpr ULONG WM_CONTROL = 0x0030;
constexpr ULONG WM_INITDLG = 0x003B;
constexpr ULONG WM_MINMAXFRAME = 0x0046;
constexpr ULONG WM_UPDATEFRAME = 0x0042;
constexpr ULONG WM_SETICON = 0x004A;
constexpr ULONG WM_BUTTON1DOWN = 0x0071;
constexpr ULONG WM_BUTTON1DBLCLK = 0x0073;
constexpr ULONG WM_BUTTON2DOWN = 0x0074;
// The popup menu asked for from the keyboard (Shift+F10, the Menu key):
// mp1 the point, in the window, of the control with the focus.
constexpr ULONG WM_CONTEXTMENU = 0x0093;
constexpr ULONG WM_CHAR = 0x007A;
constexpr ULONG WM_USER = 0x1000;

// WM_COMMAND sources (second parameter, low half).
constexpr USHORT CMDSRC_PUSHBUTTON = 1;
constexpr USHORT CMDSRC_MENU = 2;
constexpr USHORT CMDSRC_ACCELERATOR = 3;
constexpr USHORT CMDSRC_OTHER = 0;

// Dialog results and standard ids.
constexpr ULONG DID_OK = 1;
constexpr ULONG DID_CANCEL = 2;
constexpr ULONG DID_ERROR = 0xFFFF;

// Frame control ids.
constexpr ULONG FID_SYSMENU = 0x8002;
constexpr ULONG FID_TITLEBAR = 0x8003;
constexpr ULONG FID_MINMAX = 0x8004;
constexpr ULONG FID_CLIENT = 0x8008;

// Frame creation flags (templates) and WM_UPDATEFRAME flags.
constexpr ULONG FCF_TITLEBAR = 0x00000001;
constexpr ULONG FCF_SYSMENU = 0x00000002;
constexpr ULONG FCF_MINBUTTON = 0x00000010;
constexpr ULONG FCF_MAXBUTTON = 0x00000020;
constexpr ULONG FCF_MINMAX = FCF_MINBUTTON | FCF_MAXBUTTON;
constexpr ULONG FCF_BORDER = 0x00000200;
constexpr ULONG FCF_DLGBORDER = 0x00000100;
constexpr ULONG FCF_SIZEBORDER = 0x00000008;
constexpr ULONG FCF_TASKLIST = 0x00000800;
constexpr ULONG FCF_ICON = 0x00004000;

// Frame state and positioning flags (SWP).
constexpr ULONG SWP_SIZE = 0x0001;
constexpr ULONG SWP_MOVE = 0x0002;
constexpr ULONG SWP_ZORDER = 0x0004;
constexpr ULONG SWP_SHOW = 0x0008;
constexpr ULONG SWP_HIDE = 0x0010;
constexpr ULONG SWP_NOREDRAW = 0x0020;
constexpr ULONG SWP_ACTIVATE = 0x0080;
constexpr ULONG SWP_DEACTIVATE = 0x0100;
constexpr ULONG SWP_MINIMIZE = 0x0400;
constexpr ULONG SWP_MAXIMIZE = 0x0800;
constexpr ULONG SWP_RESTORE = 0x1000;

// An accelerator: a key chord that posts WM_COMMAND cmd (source
// CMDSRC_ACCELERATOR) to the dialog, wherever in it the focus is.
constexpr USHORT AF_VIRTUALKEY = 0x0002;
constexpr USHORT AF_CONTROL = 0x0010;
constexpr USHORT VK_NEWLINE = 0x0008;  // Return.
constexpr USHORT VK_ENTER = 0x001E;    // Enter of the keypad.

struct ACCEL {
  USHORT fs = 0;
  USHORT key = 0;
  USHORT cmd = 0;
};

// The position record of WinQueryWindowPos, WinSetWindowPos and
// WM_MINMAXFRAME. Coordinates are pixels, origin at the lower left of the
// screen (or of the parent).
struct SWP {
  ULONG fl = 0;
  LONG cy = 0;
  LONG cx = 0;
  LONG y = 0;
  LONG x = 0;
  HWND hwndInsertBehind = 0;
  HWND hwnd = 0;
};

struct POINTL {
  LONG x = 0;
  LONG y = 0;
};

struct RECTL {
  LONG xLeft = 0;
  LONG yBottom = 0;
  LONG xRight = 0;
  LONG yTop = 0;
};

// Window words.
constexpr LONG QWL_USER = 0;
constexpr LONG QWS_ID = -1;

// WinQueryWindow relations.
constexpr LONG QW_PARENT = 5;
constexpr LONG QW_OWNER = 4;

// System values.
constexpr LONG SV_CXSCREEN = 20;
constexpr LONG SV_CYSCREEN = 21;
constexpr LONG SV_CYTITLEBAR = 30;

// System pointers.
constexpr LONG SPTR_APPICON = 11;

// Alarm styles.
constexpr ULONG WA_WARNING = 0;
constexpr ULONG WA_NOTE = 1;
constexpr ULONG WA_ERROR = 2;

// Control classes of dialog templates.
enum WindowClass : ULONG {
  WC_FRAME = 1,
  WC_BUTTON = 3,
  WC_STATIC = 5,
  WC_ENTRYFIELD = 6,
  WC_LISTBOX = 7,
  WC_MLE = 10,
  WC_SPINBUTTON = 32,
  WC_CONTAINER = 37,
  WC_NOTEBOOK = 40,
  // Our own: a details list whose rows the program keeps and the list asks
  // for as it draws them (platform/win/controls/row_list.h).
  WC_ROWLIST = 256,
};

// Window styles common to every control.
constexpr ULONG WS_VISIBLE = 0x80000000;
constexpr ULONG WS_DISABLED = 0x40000000;
constexpr ULONG WS_GROUP = 0x00010000;
constexpr ULONG WS_TABSTOP = 0x00020000;

// Button styles.
constexpr ULONG BS_PUSHBUTTON = 0x0000;
constexpr ULONG BS_CHECKBOX = 0x0001;
constexpr ULONG BS_AUTOCHECKBOX = 0x0002;
constexpr ULONG BS_DEFAULT = 0x0400;

// Static styles (the kind in the low byte, text alignment above it).
constexpr ULONG SS_TEXT = 0x0001;
constexpr ULONG SS_GROUPBOX = 0x0002;
constexpr ULONG SS_ICON = 0x0003;
constexpr ULONG DT_LEFT = 0x0000;
constexpr ULONG DT_CENTER = 0x0100;
constexpr ULONG DT_RIGHT = 0x0200;
constexpr ULONG DT_TOP = 0x0000;
constexpr ULONG DT_VCENTER = 0x0400;
constexpr ULONG DT_BOTTOM = 0x0800;
constexpr ULONG DT_WORDBREAK = 0x1000;
// The layer's own: a one-line text wider than its control is shortened in
// the middle, its last bracketed part and what follows kept whole, and shown
// whole as the control's tooltip.
constexpr ULONG DT_ELIDEMIDDLE = 0x2000;

// Entry field styles.
constexpr ULONG ES_MARGIN = 0x0008;
constexpr ULONG ES_AUTOSCROLL = 0x0004;
constexpr ULONG ES_READONLY = 0x0040;

// Multi-line entry field styles.
constexpr ULONG MLS_WORDWRAP = 0x0001;
constexpr ULONG MLS_BORDER = 0x0002;
constexpr ULONG MLS_VSCROLL = 0x0004;
constexpr ULONG MLS_HSCROLL = 0x0008;
constexpr ULONG MLS_READONLY = 0x0010;

// Spin button styles.
constexpr ULONG SPBS_MASTER = 0x0001;
constexpr ULONG SPBS_NUMERICONLY = 0x0004;
constexpr ULONG SPBS_READONLY = 0x0008;

// Container styles.
constexpr ULONG CCS_EXTENDSEL = 0x0001;
constexpr ULONG CCS_SINGLESEL = 0x0004;
constexpr ULONG CCS_AUTOPOSITION = 0x0008;
constexpr ULONG CCS_READONLY = 0x0020;

// List box styles.
constexpr ULONG LS_NOADJUSTPOS = 0x0004;
constexpr ULONG LS_HORZSCROLL = 0x0008;

// Notebook styles.
constexpr ULONG BKS_BACKPAGESBR = 0x0001;
constexpr ULONG BKS_MAJORTABRIGHT = 0x0010;

// Button messages and notifications. BM_SETCHECK (mp1 TRUE/FALSE) returns
// the previous state and sends nothing; BM_SETDEFAULT (mp1 TRUE/FALSE) makes
// the button the one Enter presses. A check box click sends WM_CONTROL
// (MPFROM2SHORT(id, BN_CLICKED), its handle); a push button posts WM_COMMAND
// (id, MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0)).
constexpr ULONG BM_QUERYCHECK = 0x0124;
constexpr ULONG BM_SETCHECK = 0x0125;
constexpr ULONG BM_SETDEFAULT = 0x0127;
constexpr USHORT BN_CLICKED = 1;

// Static messages: SM_SETHANDLE (mp1 an HPOINTER) sets a static icon.
constexpr ULONG SM_SETHANDLE = 0x0100;
constexpr ULONG SM_QUERYHANDLE = 0x0101;

// Entry field messages. The limit counts bytes (32 until EM_SETTEXTLIMIT,
// mp1 the limit); EM_QUERYCHANGED reports and clears whether the user
// edited the text since the last query (text set by the program does not
// count).
constexpr ULONG EM_QUERYCHANGED = 0x0140;
constexpr ULONG EM_SETTEXTLIMIT = 0x0143;
// Sent as WM_CONTROL (id, EN_CHANGE) after every edit of the user's.
constexpr USHORT EN_CHANGE = 4;

// List box messages (the numbers the program relies on). LM_INSERTITEM:
// mp1 index or LIT_END, mp2 the text -> the index; LM_DELETEITEM: mp1 index
// -> items left; LM_SETTOPINDEX: mp1 index (outside the list: the nearest
// end is shown, and the result is FALSE); LM_QUERYITEMTEXT: mp1
// MPFROM2SHORT(index, buffer size), mp2 buffer -> length.
constexpr ULONG LM_QUERYITEMCOUNT = 0x0160;
constexpr ULONG LM_INSERTITEM = 0x0161;
constexpr ULONG LM_SETTOPINDEX = 0x0162;
constexpr ULONG LM_DELETEITEM = 0x0163;
constexpr ULONG LM_QUERYITEMTEXT = 0x016A;
constexpr ULONG LM_DELETEALL = 0x016E;
constexpr LONG LIT_END = -1;

// Multi-line entry field messages. Lengths, limits and insertion points
// (IPT) count bytes of the text with each line break as one byte; the export
// form ends every line with CR LF. MLM_SETTEXTLIMIT: mp1 the limit for what
// the user types; MLM_QUERYFORMATTEXTLENGTH: mp1 start, mp2 count (-1: all)
// -> export-form bytes; MLM_SETIMPORTEXPORT: mp1 buffer, mp2 its size;
// MLM_IMPORT: mp1 IPT* (advanced past the text), mp2 byte count -> bytes
// taken; MLM_EXPORT: mp1 IPT* (advanced), mp2 ULONG* most bytes (reduced by
// what was delivered) -> bytes delivered; MLM_QUERYCHANGED reports whether
// the user edited the text.
using IPT = LONG;
constexpr ULONG MLM_SETTEXTLIMIT = 0x01B0;
constexpr ULONG MLM_QUERYTEXTLIMIT = 0x01B1;
constexpr ULONG MLM_QUERYCHANGED = 0x01B3;
constexpr ULONG MLM_SETCHANGED = 0x01B4;
constexpr ULONG MLM_QUERYTEXTLENGTH = 0x01BA;
constexpr ULONG MLM_QUERYFORMATTEXTLENGTH = 0x01BB;
constexpr ULONG MLM_SETIMPORTEXPORT = 0x01BE;
constexpr ULONG MLM_IMPORT = 0x01C1;
constexpr ULONG MLM_EXPORT = 0x01C2;
constexpr ULONG MLM_DELETE = 0x01C3;
constexpr ULONG MLM_SETREADONLY = 0x01C8;
// MLM_SETSEL: mp1 the anchor, mp2 the cursor, byte offsets (-1: the end);
// the text between them is selected, and the view scrolls to the cursor.
constexpr ULONG MLM_SETSEL = 0x01C9;
// Sent as WM_CONTROL (id, MLN_OVERFLOW) with the limit as the second
// parameter when the user typed or pasted more than the limit takes and the
// excess was dropped.
constexpr USHORT MLN_OVERFLOW = 0x0001;

// Spin button messages and notifications. SPBM_SETLIMITS and
// SPBM_OVERRIDESETLIMITS: mp1 upper, mp2 lower limit; SPBM_SETCURRENTVALUE:
// mp1 value (kept within the limits); SPBM_QUERYVALUE: mp1 LONG* for the
// value, mp2 MPFROM2SHORT(0, SPBQ_*) -> TRUE when the shown text was a valid
// value. SPBN_CHANGE follows the user's changes only.
constexpr ULONG SPBM_OVERRIDESETLIMITS = 0x0200;
constexpr ULONG SPBM_QUERYLIMITS = 0x0201;
constexpr ULONG SPBM_SETCURRENTVALUE = 0x0208;
constexpr ULONG SPBM_QUERYVALUE = 0x0205;
constexpr ULONG SPBM_SETLIMITS = 0x0207;
constexpr USHORT SPBN_CHANGE = 0x020D;
constexpr ULONG SPBQ_UPDATEIFVALID = 0;
constexpr ULONG SPBQ_ALWAYSUPDATE = 1;
constexpr ULONG SPBQ_DONOTUPDATE = 3;

// Container notifications. The program works with containers through the
// typed calls of platform/win/controls/container.h.
constexpr ULONG CM_ALLOCDETAILFIELDINFO = 0x0330;
constexpr ULONG CM_ALLOCRECORD = 0x0331;
constexpr ULONG CM_FREERECORD = 0x0335;
constexpr ULONG CM_INSERTDETAILFIELDINFO = 0x0336;
constexpr ULONG CM_INSERTRECORD = 0x0337;
constexpr ULONG CM_INVALIDATERECORD = 0x0339;
constexpr ULONG CM_QUERYCNRINFO = 0x033B;
constexpr ULONG CM_QUERYRECORD = 0x033F;
constexpr ULONG CM_QUERYRECORDEMPHASIS = 0x0340;
constexpr ULONG CM_REMOVERECORD = 0x0346;
constexpr ULONG CM_SETCNRINFO = 0x0347;
constexpr ULONG CM_SETRECORDEMPHASIS = 0x0348;
constexpr ULONG CM_SORTRECORD = 0x0349;
constexpr USHORT CN_EMPHASIS = 6;
constexpr USHORT CN_ENTER = 8;
constexpr ULONG CRA_SELECTED = 0x0001;
constexpr ULONG CRA_CURSORED = 0x0004;

// Notebook messages and notifications; their parameters are in
// platform/win/controls/notebook.h.
constexpr ULONG BKM_INSERTPAGE = 0x0355;
constexpr ULONG BKM_QUERYPAGEID = 0x0356;
constexpr ULONG BKM_QUERYPAGEWINDOWHWND = 0x0358;
constexpr ULONG BKM_SETPAGEWINDOWHWND = 0x035E;
constexpr ULONG BKM_TURNTOPAGE = 0x0364;
constexpr USHORT BKN_PAGESELECTED = 0x0082;
constexpr USHORT BKA_FIRST = 0x0004;
constexpr USHORT BKA_LAST = 0x0002;
constexpr USHORT BKA_NEXT = 0x0008;
constexpr USHORT BKA_PREV = 0x0010;
constexpr USHORT BKA_TOP = 0x0020;
constexpr USHORT BKA_AUTOPAGESIZE = 0x0100;
constexpr USHORT BKA_STATUSTEXTON = 0x0001;

// Message box styles and results.
constexpr ULONG MB_OK = 0x0000;
constexpr ULONG MB_OKCANCEL = 0x0001;
constexpr ULONG MB_YESNO = 0x0004;
constexpr ULONG MB_YESNOCANCEL = 0x0005;
constexpr ULONG MB_INFORMATION = 0x0030;
constexpr ULONG MB_WARNING = 0x0020;
constexpr ULONG MB_QUERY = 0x0010;
constexpr ULONG MB_ERROR = 0x0040;
constexpr ULONG MB_MOVEABLE = 0x4000;
constexpr ULONG MBID_OK = 1;
constexpr ULONG MBID_CANCEL = 2;
constexpr ULONG MBID_YES = 6;
constexpr ULONG MBID_NO = 7;
constexpr ULONG MBID_ERROR = 0xFFFF;

// Popup menu flags.
constexpr ULONG PU_POSITIONONITEM = 0x0001;
constexpr ULONG PU_SELECTITEM = 0x0010;
constexpr ULONG PU_HCONSTRAIN = 0x0002;
constexpr ULONG PU_VCONSTRAIN = 0x0004;
constexpr ULONG PU_NONE = 0x0000;
constexpr ULONG PU_MOUSEBUTTON1 = 0x0040;
constexpr ULONG PU_KEYBOARD = 0x0200;

// Control-program results.
constexpr APIRET NO_ERROR = 0;
constexpr APIRET ERROR_NOT_ENOUGH_MEMORY = 8;
constexpr APIRET ERROR_INVALID_PARAMETER = 87;
constexpr APIRET ERROR_TIMEOUT = 640;
constexpr APIRET ERROR_QUE_NO_MEMORY = 334;
constexpr APIRET ERROR_QUE_INVALID_HANDLE = 343;
constexpr APIRET ERROR_QUE_NAME_NOT_EXIST = 341;
constexpr APIRET ERROR_QUE_DUPLICATE = 332;
constexpr APIRET ERROR_QUE_EMPTY = 342;
constexpr APIRET ERROR_DMA_BLOCK_NOT_FOUND = 310;

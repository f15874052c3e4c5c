#include "tests/platform/win/win_test_support.h"

#include <QWidget>
#include <algorithm>
#include <iterator>

namespace {

constexpr ULONG kFrame = FCF_TITLEBAR | FCF_SYSMENU | FCF_MINMAX | FCF_BORDER;
constexpr ULONG kPush = WS_VISIBLE | WS_TABSTOP | BS_PUSHBUTTON;

const ControlTemplate kButtonControls[] = {
    {kOkButton, WC_BUTTON, "~OK", kPush | BS_DEFAULT, 10, 4, 40, 14, nullptr},
    {kCancelButton, WC_BUTTON, "Cancel", kPush, 60, 4, 40, 14, nullptr},
    {kLabel, WC_STATIC, "Fish & <b>chips</b>", WS_VISIBLE | SS_TEXT | DT_LEFT, 10, 80, 100, 8,
     "8.Helv"},
    {kCheckBox, WC_BUTTON, "Check", WS_VISIBLE | WS_TABSTOP | BS_AUTOCHECKBOX, 10, 64, 60, 10,
     nullptr},
    {kEntry, WC_ENTRYFIELD, "", WS_VISIBLE | WS_TABSTOP | ES_MARGIN, 10, 48, 100, 10, nullptr},
    {kList, WC_LISTBOX, "", WS_VISIBLE, 120, 24, 70, 60, nullptr},
    {kGroup, WC_STATIC, "Group &1", WS_VISIBLE | SS_GROUPBOX, 4, 40, 112, 50, nullptr},
    {kIcon, WC_STATIC, "", WS_VISIBLE | SS_ICON, 170, 4, 20, 16, nullptr},
};

const ControlTemplate kEditorControls[] = {
    {kEditor, WC_MLE, "", WS_VISIBLE | WS_TABSTOP | MLS_WORDWRAP | MLS_BORDER | MLS_VSCROLL, 4, 40,
     150, 50, nullptr},
    {kViewer, WC_MLE, "", WS_VISIBLE | MLS_READONLY | MLS_BORDER, 4, 4, 150, 30, nullptr},
    {kSpin, WC_SPINBUTTON, "", WS_VISIBLE | WS_TABSTOP | SPBS_MASTER | SPBS_NUMERICONLY, 160, 40,
     40, 12, nullptr},
    {kFixedSpin, WC_SPINBUTTON, "", WS_VISIBLE | SPBS_MASTER | SPBS_NUMERICONLY | SPBS_READONLY,
     160, 20, 40, 12, nullptr},
};

const ControlTemplate kListControls[] = {
    {kContainer, WC_CONTAINER, "", WS_VISIBLE | WS_TABSTOP | CCS_EXTENDSEL | CCS_READONLY, 4, 4,
     150, 80, nullptr},
    {kIconContainer, WC_CONTAINER, "", WS_VISIBLE | CCS_SINGLESEL | CCS_READONLY, 160, 4, 50, 80,
     nullptr},
    {kNotebook, WC_NOTEBOOK, "", WS_VISIBLE, 214, 4, 120, 80, nullptr},
};

const ControlTemplate kPageControls[] = {
    {kOkButton, WC_BUTTON, "Add", kPush | BS_DEFAULT, 4, 4, 40, 14, nullptr},
};

const DialogTemplate kDialogs[] = {
    {kButtonDialog, "Buttons", kFrame, 200, 100, nullptr, kButtonControls,
     static_cast<int>(std::size(kButtonControls))},
    {kEditorDialog, "Editors", kFrame, 210, 100, nullptr, kEditorControls,
     static_cast<int>(std::size(kEditorControls))},
    {kListDialog, "Lists", kFrame, 340, 90, nullptr, kListControls,
     static_cast<int>(std::size(kListControls))},
    {kPageDialog, "", 0, 100, 40, nullptr, kPageControls,
     static_cast<int>(std::size(kPageControls))},
};

const MenuItemTemplate kMenuItems[] = {
    {"~Send", 700},
    {"C~lear", 702},
    {nullptr, 0},
    {"E~xit", 999},
};
const MenuTemplate kMenu = {kTestMenu, kMenuItems, static_cast<int>(std::size(kMenuItems))};

const DialogTemplate* FindDialog(ULONG id) {
  for (const DialogTemplate& dialog : kDialogs) {
    if (dialog.id == id)
      return &dialog;
  }
  return nullptr;
}

const MenuTemplate* FindMenu(ULONG id) {
  return id == kTestMenu ? &kMenu : nullptr;
}

const char* PointerPath(ULONG) {
  return nullptr;
}

const HelpTable* FindHelpTable(ULONG) {
  return nullptr;
}

MessageLog::Handler& CurrentHandler() {
  static MessageLog::Handler handler;
  return handler;
}

}  // namespace

void RegisterTestResources() {
  WinRegisterResources(ResourceSet{FindDialog, FindMenu, PointerPath, FindHelpTable});
}

std::vector<RecordedMessage>& MessageLog::Messages() {
  static std::vector<RecordedMessage> messages;
  return messages;
}

void MessageLog::SetHandler(Handler handler) {
  CurrentHandler() = std::move(handler);
}

void MessageLog::Reset() {
  Messages().clear();
  CurrentHandler() = nullptr;
}

MRESULT RecordingProc(HWND hwnd, ULONG msg, MPARAM mp1, MPARAM mp2) {
  if (msg != WM_MOVE)
    MessageLog::Messages().push_back({hwnd, msg, mp1, mp2});
  MRESULT result = 0;
  // Copy the handler: it may replace itself.
  const MessageLog::Handler handler = CurrentHandler();
  if (handler && handler(hwnd, msg, mp1, mp2, &result))
    return result;
  return WinDefDlgProc(hwnd, msg, mp1, mp2);
}

std::vector<RecordedMessage> Recorded(const std::vector<ULONG>& kinds) {
  std::vector<RecordedMessage> selected;
  for (const RecordedMessage& message : MessageLog::Messages()) {
    if (std::find(kinds.begin(), kinds.end(), message.msg) != kinds.end())
      selected.push_back(message);
  }
  return selected;
}

void ExpectSequence(const std::vector<ExpectedMessage>& expected,
                    const std::vector<RecordedMessage>& actual) {
  const std::size_t common = std::min(expected.size(), actual.size());
  for (std::size_t i = 0; i < common; ++i) {
    const ExpectedMessage& want = expected[i];
    const RecordedMessage& got = actual[i];
    SCOPED_TRACE(::testing::Message() << "message " << i << ": 0x" << std::hex << got.msg);
    EXPECT_EQ(want.msg, got.msg);
    if (want.hwnd != 0) {
      EXPECT_EQ(want.hwnd, got.hwnd);
    }
    if (want.mp1 != kAnyParam) {
      EXPECT_EQ(want.mp1, got.mp1);
    }
    if (want.mp2 != kAnyParam) {
      EXPECT_EQ(want.mp2, got.mp2);
    }
  }
  EXPECT_EQ(expected.size(), actual.size()) << "number of messages";
}

bool PumpUntil(const std::function<bool()>& done, int timeoutMilliseconds) {
  auto call = [](void* context) { return (*static_cast<const std::function<bool()>*>(context))(); };
  return WinPumpUntil(call, const_cast<std::function<bool()>*>(&done), timeoutMilliseconds);
}

void PumpPosted() {
  PumpUntil([] { return WinQueryQueuedCount() == 0; });
}

void WindowTest::SetUp() {
  RegisterTestResources();
  MessageLog::Reset();
}

void WindowTest::TearDown() {
  MessageLog::Reset();
  WinTerminate(1);
}

HWND WindowTest::Load(ULONG templateId, HWND owner, PVOID params, HWND parent) {
  const HWND hwnd = WinLoadDlg(parent, owner, RecordingProc, 0, templateId, params);
  EXPECT_NE(0u, hwnd);
  return hwnd;
}

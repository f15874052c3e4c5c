// The configuration windows on their own: the window layer and the
// program's resources in a program directory of the test's own, without a
// main window. Settings are written to the profile, read into memory as the
// main window reads them, and the pages are driven through their controls.
#pragma once

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QSpinBox>
#include <cctype>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "config/config_window.h"
#include "dialog/dialog.h"
#include "platform/win/controls/notebook.h"
#include "resources/resource_ids.h"
#include "tests/shell/shell_test_support.h"
#include "tests/support/program/suite_transport.h"

namespace config_test {

using Settings = std::vector<std::pair<int, std::string>>;
using Keys = std::map<std::string, std::string>;

inline QWidget* Widget(HWND dialog, ULONG id) {
  return WinQueryWidget(WinWindowFromID(dialog, id));
}

// A click as the user makes it: the box toggles itself and tells its page.
inline void Click(HWND dialog, ULONG id) {
  auto* button = qobject_cast<QAbstractButton*>(Widget(dialog, id));
  ASSERT_NE(button, nullptr) << "control " << id;
  button->click();
}

// Turns a spin button as its arrows or keys do (a user's change).
inline void TurnSpin(HWND dialog, ULONG id, int value) {
  auto* spin = qobject_cast<QSpinBox*>(Widget(dialog, id));
  ASSERT_NE(spin, nullptr) << "control " << id;
  spin->setValue(value);
}

inline LONG SpinValue(HWND dialog, ULONG id) {
  LONG value = -12345;
  WinSendDlgItemMsg(dialog, id, SPBM_QUERYVALUE, MPFROMP(&value),
                    MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  return value;
}

// Types text key by key into the focused widget; "\n" is the Enter key.
inline void Type(QWidget* widget, const std::string& text) {
  widget->setFocus();
  for (const QChar c : QString::fromStdString(text)) {
    const int key = c == '\n' ? Qt::Key_Return : static_cast<int>(c.toUpper().unicode());
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, c == '\n' ? QString() : QString(c));
    QApplication::sendEvent(widget, &press);
  }
}

inline void Type(HWND dialog, ULONG id, const std::string& text) {
  Type(Widget(dialog, id), text);
}

inline bool IsChecked(HWND dialog, ULONG id) {
  return WinSendDlgItemMsg(dialog, id, BM_QUERYCHECK, MPVOID, MPVOID) != 0;
}

inline bool IsEnabled(HWND dialog, ULONG id) {
  QWidget* widget = Widget(dialog, id);
  return widget != nullptr && widget->isEnabled();
}

inline std::string Text(HWND dialog, ULONG id) {
  char text[4096] = {};
  WinQueryDlgItemText(dialog, id, sizeof text, text);
  return text;
}

class ConfigTest : public shell_test::ProgramDirTest {
 protected:
  void SetUp() override {
    ProgramDirTest::SetUp();
    ClearQueue();
  }

  void TearDown() override {
    for (ULONG id : {DLG_CONFIG, DLG_ABOUT, DLG_MAIN}) {
      CloseAll(id);
    }
    MainWindowHandle = 0;
    ClearQueue();
    ProgramDirTest::TearDown();
  }

  // The settings in the profile, then in memory as the main window reads
  // them at start.
  void Start(const Settings& settings = {}) {
    WriteUsualProfile(settings);
    ReadAllSettings();
  }

  HWND OpenConfig() {
    config_ = OpenDialog(DLG_CONFIG, ConfigWindowProc, HWND_DESKTOP, SuiteWindowRecord());
    EXPECT_NE(config_, 0u);
    return config_;
  }

  // The page made from template templateId, found through the notebook.
  HWND Page(ULONG templateId) const {
    const HWND notebook = WinWindowFromID(config_, CONFIG_NOTEBOOK);
    for (auto id = static_cast<ULONG>(
             WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_FIRST, 0)));
         id != 0; id = static_cast<ULONG>(WinSendMsg(notebook, BKM_QUERYPAGEID, MPFROMLONG(id),
                                                     MPFROM2SHORT(BKA_NEXT, 0)))) {
      const auto page =
          static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), 0));
      if (WinQueryWindowUShort(page, QWS_ID) == templateId) {
        return page;
      }
    }
    return 0;
  }

  // The page on top of the notebook.
  HWND TopPage() const {
    const HWND notebook = WinWindowFromID(config_, CONFIG_NOTEBOOK);
    const auto top = WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, 0));
    return static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, top, 0));
  }

  // Done, as the user presses it; true once the window is gone.
  bool PressDone() {
    Click(config_, CONFIG_DONE);
    return shell_test::PumpUntil([this] { return !WinIsWindow(0, config_); });
  }

  // The key lines of one section of the profile file, by key.
  Keys SectionKeys(const std::string& section = "Jotnet/2") const {
    Keys keys;
    if (!programDir_.Exists("Jotnet2.INI")) {
      return keys;
    }
    std::istringstream file(programDir_.ReadFile("Jotnet2.INI"));
    bool inSection = false;
    for (std::string line; std::getline(file, line);) {
      if (!line.empty() && line.back() == '\r') {
        line.pop_back();
      }
      if (!line.empty() && line[0] == '[') {
        inSection = line == "[" + section + "]";
        continue;
      }
      const std::size_t equals = line.find('=');
      if (inSection && equals != std::string::npos && line.rfind("  ", 0) == 0) {
        keys[line.substr(2, equals - 2)] = line.substr(equals + 1);
      }
    }
    return keys;
  }

  std::optional<std::string> StoredSetting(int index) const {
    const Keys keys = SectionKeys();
    const auto found = keys.find(SettingKeys[index].key);
    return found == keys.end() ? std::nullopt : std::optional<std::string>(found->second);
  }

  // The keys of the main section that differ between two readings, with
  // their new values ("<none>" for a key that went).
  static Keys ChangedKeys(const Keys& before, const Keys& after) {
    Keys changed;
    for (const auto& [key, value] : after) {
      const auto old = before.find(key);
      if (old == before.end() || old->second != value) {
        changed[key] = value;
      }
    }
    for (const auto& [key, value] : before) {
      if (after.count(key) == 0) {
        changed[key] = "<none>";
      }
    }
    return changed;
  }

  HWND config_ = 0;
};

// One row of a page's table: the settings stored before, what the user
// does on the page, then what the page shows and what the close saves.
struct PageCase {
  const char* label;
  ULONG page;
  Settings stored;
  std::function<void(HWND page)> act;
  // Boxes checked (true) or not right after the page opened.
  std::vector<std::pair<ULONG, bool>> checkedAtOpen;
  // Controls enabled (true) or disabled after the user's action.
  std::vector<std::pair<ULONG, bool>> enabledAfter;
  // The main-section keys the close changed, with their new values, which
  // the in-memory copies hold too; every other key stays as it was. The
  // Names page's split bar, which every close writes, is left out.
  Keys written;
  // In-memory copies after the close that the profile did not get: stored
  // values that a spin button held within its limits.
  Settings heldInMemory = {};
};

inline std::ostream& operator<<(std::ostream& out, const PageCase& pageCase) {
  return out << pageCase.label;
}

inline std::string CaseName(const testing::TestParamInfo<PageCase>& info) {
  std::string name;
  for (const char* c = info.param.label; *c != '\0'; ++c) {
    if (std::isalnum(static_cast<unsigned char>(*c))) {
      name += *c;
    }
  }
  return name;
}

class PageTable : public ConfigTest, public testing::WithParamInterface<PageCase> {
 protected:
  void Run() {
    const PageCase& row = GetParam();
    Start(row.stored);
    const Keys before = SectionKeys();
    OpenConfig();
    const HWND page = Page(row.page);
    ASSERT_NE(page, 0u);
    for (const auto& [id, checked] : row.checkedAtOpen) {
      EXPECT_EQ(IsChecked(page, id), checked) << "box " << id << " at open";
    }
    if (row.act) {
      row.act(page);
    }
    for (const auto& [id, enabled] : row.enabledAfter) {
      EXPECT_EQ(IsEnabled(page, id), enabled) << "control " << id;
    }
    ASSERT_TRUE(PressDone());
    Keys changed = ChangedKeys(before, SectionKeys());
    changed.erase(SettingKeys[SET_SPLIT_PERCENT_CONFIG].key);
    EXPECT_EQ(changed, row.written);
    for (int index = 1; index < SETTING_COUNT; ++index) {
      const auto found = row.written.find(SettingKeys[index].key);
      if (found != row.written.end()) {
        EXPECT_EQ(SettingValue(index), found->second) << SettingKeys[index].key << " in memory";
      }
    }
    for (const auto& [index, value] : row.heldInMemory) {
      EXPECT_EQ(SettingValue(index), value) << SettingKeys[index].key << " in memory";
    }
  }
};

}  // namespace config_test

// A first start with no name in the profile, as a new user meets it: the
// prompt, the configuration window on its User page, a name typed there
// that reaches the profile only when the window closes, and a main window
// that then sends with that name.
#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QTimer>

#include "config/config_window.h"
#include "platform/win/controls/notebook.h"
#include "settings/profile.h"
#include "tests/shell/main_window_fixture.h"

namespace {

using shell_test::MainWindowTest;
using shell_test::PumpUntil;

class FirstStart : public MainWindowTest {
 protected:
  // The page of the open configuration window that is on top.
  static HWND TopPage(HWND config) {
    const HWND notebook = WinWindowFromID(config, CONFIG_NOTEBOOK);
    const auto id =
        static_cast<ULONG>(WinSendMsg(notebook, BKM_QUERYPAGEID, MPVOID, MPFROM2SHORT(BKA_TOP, 0)));
    return static_cast<HWND>(WinSendMsg(notebook, BKM_QUERYPAGEWINDOWHWND, MPFROMLONG(id), 0));
  }

  std::string StoredName() const {
    char name[64] = {};
    SettingRead(SET_MY_NAME, "", name, sizeof name);
    return name;
  }
};

TEST_F(FirstStart, PromptConfigurationNameAndASendWithIt) {
  WriteProfile({{SET_SOCKET, std::to_string(port_)},
                {SET_REVERSE_LOOKUP, "No"},
                {SET_BEEP, "No"},
                {SET_DEBUG_LOG, "Yes"}});
  // What the user does once the configuration window is up, from inside its
  // modal loop: type a name on the page it shows first, then press Done.
  bool typed = false;
  ULONG firstPage = 0;
  std::string storedWhileOpen = "?";
  QTimer user;
  QObject::connect(&user, &QTimer::timeout, [&] {
    const HWND config = WinWindowFromID(HWND_DESKTOP, DLG_CONFIG);
    if (config == 0 || typed) {
      return;
    }
    const HWND page = TopPage(config);
    firstPage = WinQueryWindowUShort(page, QWS_ID);
    auto* name = qobject_cast<QLineEdit*>(WinQueryWidget(WinWindowFromID(page, USER_NAME)));
    if (name == nullptr) {
      return;
    }
    for (const QChar c : QString("Newcomer")) {
      QKeyEvent press(QEvent::KeyPress, c.toUpper().unicode(), Qt::NoModifier, QString(c));
      QApplication::sendEvent(name, &press);
    }
    storedWhileOpen = StoredName();
    typed = true;
    qobject_cast<QAbstractButton*>(WinQueryWidget(WinWindowFromID(config, CONFIG_DONE)))->click();
  });
  user.start(20);

  SetTransportStarted(false);
  SharedWindowRecord = SuiteWindowRecord();
  main_ = OpenDialog(DLG_MAIN, MainWindowProc, HWND_DESKTOP, SharedWindowRecord);
  ASSERT_NE(main_, 0u);
  ASSERT_EQ(MessageBoxes().size(), 1u);
  EXPECT_EQ(MessageBoxes()[0].text,
            "Your name is not set.  Config screen will be displayed, please set your name.");
  ASSERT_TRUE(PumpUntil([&] { return typed && WinWindowFromID(HWND_DESKTOP, DLG_CONFIG) == 0; }));
  user.stop();
  EXPECT_EQ(firstPage, DLG_USER_PAGE);
  EXPECT_EQ(storedWhileOpen, "") << "nothing is stored while the window is open";
  EXPECT_EQ(StoredName(), "Newcomer");
  EXPECT_EQ(SettingValue(SET_MY_NAME), "Newcomer");

  const std::string port = std::to_string(port_);
  ASSERT_TRUE(PumpUntil([&] {
    return HasStatus("SEND Thread READY! [" + port + "]") &&
           HasStatus("RECEIVE Thread READY! [" + port + "]");
  }));
  ASSERT_EQ(QueueNote(SuiteTransport(), main_, static_cast<ULONG>(port_), "127.0.0.1", "Hello"),
            0u);
  ASSERT_TRUE(PumpUntil([] { return WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE) != 0; }));
  const HWND note = WinWindowFromID(HWND_DESKTOP, DLG_RECEIVED_NOTE);
  ASSERT_TRUE(PumpUntil([&] { return Text(note, RECEIVED_NOTE) == "Hello"; }));
  EXPECT_EQ(Text(note, RECEIVED_NAME_GROUP), "Newcomer");
}

}  // namespace

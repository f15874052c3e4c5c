// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The About box as the main window runs it: modally, with the version text
// and the program icon, closed by Okay, by Escape or by the frame.
#include "config/about_box.h"

#include <QCloseEvent>
#include <QKeyEvent>
#include <QTimer>

#include "tests/config/config_fixture.h"

namespace {

using config_test::ConfigTest;

// Opens the About box on the desktop and checks it through its controls and window messages. The
// fixture adds the opening call and the icon query to the shared base, whose TearDown closes any
// DLG_ABOUT still open, so a test may stop at a failed ASSERT without closing the box itself. The
// first two tests look at the open box directly, while the last runs the modal loop and closes the
// box from inside it.
class AboutBox : public ConfigTest {
 protected:
  HWND Open() { return OpenDialog(DLG_ABOUT, AboutBoxProc, HWND_DESKTOP, nullptr); }
  static HPOINTER Icon(HWND about) {
    return static_cast<HPOINTER>(WinSendDlgItemMsg(about, ABOUT_ICON, SM_QUERYHANDLE, 0, 0));
  }
};

// The version names Linux, and a copy that is not on the usual port names
// its port, so that two copies on one machine are told apart.
TEST_F(AboutBox, EveryOpeningShowsTheSameIconAndTheVersionText) {
  SetVersionText("OS/2 1.12");
  const struct {
    int port;
    const char* version;
  } openings[] = {{6711, "Linux 1.12"}, {7300, "Linux 1.12, port 7300"}};
  const int port = ListenPort.load();
  HPOINTER first = 0;
  for (const auto& opening : openings) {
    SCOPED_TRACE(opening.port);
    ListenPort.store(opening.port);
    const HWND about = Open();
    ListenPort.store(port);
    ASSERT_NE(about, 0u);
    EXPECT_EQ(config_test::Text(about, ABOUT_VERSION), opening.version);
    EXPECT_NE(
        config_test::Text(about, ABOUT_DESCRIPTION).find("This Linux version has been tested"),
        std::string::npos);
    EXPECT_NE(Icon(about), 0u);
    if (first == 0) {
      first = Icon(about);
    }
    EXPECT_EQ(Icon(about), first) << "the icon is loaded once and kept";
    WinSendMsg(about, WM_CLOSE, MPVOID, MPVOID);
    EXPECT_FALSE(WinIsWindow(0, about));
  }
}

TEST_F(AboutBox, NamesTheProjectWithoutAPersonOrAnAddress) {
  const HWND about = Open();
  std::string contact;
  for (ULONG id : {ABOUT_CONTACT_NAME, ABOUT_CONTACT_COUNTRY, ABOUT_CONTACT_WEB}) {
    contact += config_test::Text(about, id) + " ";
  }
  EXPECT_NE(contact.find("Jotnet/2"), std::string::npos) << contact;
  EXPECT_NE(contact.find("README"), std::string::npos) << contact;
  EXPECT_EQ(contact.find('@'), std::string::npos) << contact;
}

// Each way out ends the opener's modal loop with the cancel result.
TEST_F(AboutBox, OkayEscapeAndTheFrameCloseEndTheModalLoop) {
  const struct {
    const char* label;
    void (*close)(HWND about);
  } ways[] = {
      {"Okay", [](HWND about) { config_test::Click(about, ABOUT_OKAY); }},
      {"frame close",
       [](HWND about) {
         QCloseEvent close;
         QApplication::sendEvent(WinQueryWidget(about), &close);
       }},
      {"Escape",
       [](HWND about) {
         QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
         // The key goes to the Okay button and not to the box, so it has to reach the dialog from
         // a child control.
         QApplication::sendEvent(WinQueryWidget(WinWindowFromID(about, ABOUT_OKAY)), &escape);
       }},
      {"other commands are ignored, then Okay",
       [](HWND about) {
         WinSendMsg(about, WM_COMMAND, MPFROMSHORT(ABOUT_VERSION), MPVOID);
         EXPECT_TRUE(WinIsWindow(0, about));
         config_test::Click(about, ABOUT_OKAY);
       }},
  };
  for (const auto& way : ways) {
    SCOPED_TRACE(way.label);
    const HWND about = Open();
    ASSERT_NE(about, 0u);
    // WinProcessDlg returns only after the box is dismissed, so the close has to be queued before
    // the call and runs inside the loop.
    QTimer::singleShot(0, [&way, about] { way.close(about); });
    EXPECT_EQ(WinProcessDlg(about), DID_CANCEL);
    EXPECT_FALSE(WinIsWindow(0, about));
  }
}

}  // namespace

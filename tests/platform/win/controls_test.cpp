// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The controls as the program drives them: their messages, their texts as
// bytes, and the notifications the user's actions send.
#include <QAbstractButton>
#include <QApplication>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSpinBox>
#include <QTextBlock>
#include <QTextLayout>
#include <cstring>
#include <string>
#include <vector>

#include "tests/platform/win/win_test_support.h"

namespace {

// Drives controls through window calls and messages, then checks what the program reads back and
// what the Qt widget behind the handle shows. The fixtures Controls and Editors each load and show
// a dialog before a test; Editors also hands its editor a transfer buffer for import and export.
// The user is played by key events and clicks sent to the widget, the program by window calls, and
// many tests rest on that difference: changed flags, limits and WM_CONTROL notifications answer to
// the first and not to the second.
std::string WindowText(HWND hwnd, LONG size = 256) {
  // Filled with 0x7F so that a missing terminator shows: strlen would then run on past the text
  // and disagree with the returned length.
  std::string buffer(static_cast<std::size_t>(size), '\x7F');
  const LONG length = WinQueryWindowText(hwnd, size, buffer.data());
  EXPECT_EQ(std::strlen(buffer.c_str()), static_cast<std::size_t>(length));
  return buffer.c_str();
}

void Type(QWidget* widget, int key, const QString& text) {
  // Only a press is sent, straight to the widget and handled before sendEvent returns, so neither
  // focus nor an event loop is needed and the event can live on the stack.
  QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
  QApplication::sendEvent(widget, &press);
}

class Controls : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialog = Load(kButtonDialog);
    WinShowWindow(dialog, 1);
  }
  HWND Item(ULONG id) const { return WinWindowFromID(dialog, id); }
  HWND dialog = 0;
};

// A status line shows a text wider than itself shortened in the middle and
// whole in its tooltip, keeping a bracketed last part whole where it fits;
// it shows the text anew whenever its width changes. The program always
// reads back the whole text.
TEST_F(Controls, StatusLineShortensInTheMiddleToItsCurrentWidth) {
  const HWND page = Load(kPageDialog);
  WinShowWindow(page, 1);
  const HWND line = WinWindowFromID(page, kStatusLine);
  auto* label = qobject_cast<QLabel*>(WinQueryWidget(line));
  ASSERT_NE(label, nullptr);
  const QString ellipsis(QChar(0x2026));
  // Each line is as wide as the text's first four characters, an ellipsis
  // and the end it keeps.
  const struct {
    const char* name;
    std::string text;
    const char* keptEnd;  // What the shortened text still ends with.
  } cases[] = {
      {"host kept", "Connected, sending message to [192.168.100.200]", "[192.168.100.200]"},
      {"host and what follows kept", "Note from [10.1.2.3] refused: no room for it",
       "[10.1.2.3] refused: no room for it"},
      {"no brackets: both ends kept", "Message Sent! # characters = 4095 of the note", "note"},
      {"bracketed part too wide: both ends kept", "Host [" + std::string(80, 'h') + "] gone",
       "gone"},
  };
  for (const auto& row : cases) {
    SCOPED_TRACE(row.name);
    const QString whole = QString::fromStdString(row.text);
    const QFontMetrics metrics = label->fontMetrics();
    const int wholeWidth = metrics.horizontalAdvance(whole);
    const int narrow = metrics.horizontalAdvance(whole.left(4) + ellipsis + row.keptEnd) + 2;
    // Without this a row whose text fits anyway would fail further down for a reason that is hard
    // to see.
    ASSERT_LT(narrow, wholeWidth);
    // The width is set before the text, so that the text is shortened as it arrives; the resizes
    // below test the other order.
    ASSERT_TRUE(WinSetWindowPos(line, 0, 0, 0, narrow, label->height(), SWP_SIZE));
    ASSERT_TRUE(WinSetWindowText(line, row.text.c_str()));
    EXPECT_EQ(row.text, WindowText(line));
    const QString shown = label->text();
    EXPECT_LE(metrics.horizontalAdvance(shown), label->contentsRect().width());
    EXPECT_TRUE(shown.contains(ellipsis)) << shown.toStdString();
    // Two characters are asked for although there is room for four, which leaves the exact split
    // between start and end open.
    EXPECT_TRUE(shown.startsWith(whole.left(2))) << shown.toStdString();
    EXPECT_TRUE(shown.endsWith(row.keptEnd)) << shown.toStdString();
    EXPECT_EQ(whole, label->toolTip());

    // Only the width changes here; the text is not set again, so the line must have kept the whole
    // of it. The tooltip goes because it would repeat what is now visible.
    ASSERT_TRUE(WinSetWindowPos(line, 0, 0, 0, wholeWidth + 4, label->height(), SWP_SIZE));
    EXPECT_EQ(whole, label->text()) << "widened, it shows the text whole";
    EXPECT_TRUE(label->toolTip().isEmpty());
    ASSERT_TRUE(WinSetWindowPos(line, 0, 0, 0, narrow, label->height(), SWP_SIZE));
    EXPECT_EQ(shown, label->text()) << "narrowed again, shortened again";
  }
  // The line still has the last row's narrow width, made for "Host", an ellipsis and "gone".
  // "Short" fits into it, and the tooltip left by the long text must go.
  ASSERT_TRUE(WinSetWindowText(line, "Short"));
  EXPECT_EQ(QStringLiteral("Short"), label->text());
  EXPECT_TRUE(label->toolTip().isEmpty());
}

// The buffer size counts the terminator: with 4 bytes, "abcdef" comes back as "abc".
struct TextCase {
  const char* name;
  const char* set;
  LONG bufferSize;
  const char* readBack;
};

TEST_F(Controls, TextCrossesTheWidgetEdgeAsBytes) {
  const TextCase cases[] = {
      {"ASCII", "Hello", 256, "Hello"},
      {"valid UTF-8 stays UTF-8", "caf\xC3\xA9", 256, "caf\xC3\xA9"},
      {"Latin-1 comes back as UTF-8", "caf\xE9", 256, "caf\xC3\xA9"},
      {"a cut-off sequence is Latin-1", "caf\xC3", 256, "caf\xC3\x83"},
      {"an overlong form is Latin-1", "\xC0\xAF", 256, "\xC3\x80\xC2\xAF"},
      {"a surrogate is Latin-1", "\xED\xA0\x80", 256, "\xC3\xAD\xC2\xA0\xC2\x80"},
      {"a cut never splits a character", "caf\xC3\xA9", 5, "caf"},
      {"the buffer holds the terminator", "abcdef", 4, "abc"},
      {"markup is text", "<b>bold</b>", 256, "<b>bold</b>"},
  };
  // In the row with 5 bytes there is room for four and the terminator. The fourth would be C3, the
  // first half of the accented letter, so reading stops after "caf".
  for (const TextCase& text : cases) {
    SCOPED_TRACE(text.name);
    ASSERT_TRUE(WinSetWindowText(Item(kLabel), text.set));
    EXPECT_EQ(text.readBack, WindowText(Item(kLabel), text.bufferSize));
  }
  // The checks below rely on the markup row being the last in the table, since its text is still
  // in the label.
  auto* label = static_cast<QLabel*>(WinQueryWidget(Item(kLabel)));
  EXPECT_EQ(Qt::PlainText, label->textFormat());
  EXPECT_EQ(QString("<b>bold</b>"), label->text());
  // One byte has room for the terminator only; the 'x' shows that it really is written.
  char tiny[1] = {'x'};
  EXPECT_EQ(0, WinQueryWindowText(Item(kLabel), 1, tiny));
  EXPECT_EQ('\0', tiny[0]);
}

TEST_F(Controls, TemplateTextsAreShownLiterallyButButtonMnemonicsWork) {
  EXPECT_EQ("Fish & <b>chips</b>", WindowText(Item(kLabel)));
  // Qt takes a single ampersand in a group title as a mnemonic mark, so the widget holds it
  // doubled while the program reads back one. For the button the mark is wanted: the program's
  // tilde is the widget's ampersand.
  EXPECT_EQ(QString("Group &&1"), static_cast<QGroupBox*>(WinQueryWidget(Item(kGroup)))->title());
  EXPECT_EQ("Group &1", WindowText(Item(kGroup)));
  EXPECT_EQ(QString("&OK"), static_cast<QAbstractButton*>(WinQueryWidget(Item(kOkButton)))->text());
  EXPECT_EQ("~OK", WindowText(Item(kOkButton)));
  EXPECT_EQ("Buttons", WindowText(dialog));
}

TEST_F(Controls, CheckBoxStateIsSetWithoutNotifying) {
  EXPECT_EQ(0u, WinSendDlgItemMsg(dialog, kCheckBox, BM_QUERYCHECK, 0, 0));
  EXPECT_EQ(0u, WinSendDlgItemMsg(dialog, kCheckBox, BM_SETCHECK, 1, 0));
  EXPECT_EQ(1u, WinSendDlgItemMsg(dialog, kCheckBox, BM_QUERYCHECK, 0, 0));
  // The click turns the box from checked to unchecked and stands for the user. The one
  // notification expected below is its own, so BM_SETCHECK must have left none in the log.
  static_cast<QAbstractButton*>(WinQueryWidget(Item(kCheckBox)))->click();
  EXPECT_EQ(0u, WinSendDlgItemMsg(dialog, kCheckBox, BM_QUERYCHECK, 0, 0));
  ExpectSequence({{dialog, WM_CONTROL, kSent, MPFROM2SHORT(kCheckBox, BN_CLICKED),
                   MPFROMHWND(Item(kCheckBox))}},
                 Recorded({WM_CONTROL}));
}

TEST_F(Controls, EntryFieldLimitsBytesAndReportsOnlyTheUsersChanges) {
  auto* edit = static_cast<QLineEdit*>(WinQueryWidget(Item(kEntry)));
  WinSetWindowText(Item(kEntry), "set by the program");
  EXPECT_EQ(0u, WinSendDlgItemMsg(dialog, kEntry, EM_QUERYCHANGED, 0, 0));

  WinSetWindowText(Item(kEntry), "");
  // 40 letters are typed and 32 stay: this is the limit the field has before the test sets one of
  // its own.
  for (int i = 0; i < 40; ++i)
    Type(edit, Qt::Key_A, "a");
  EXPECT_EQ(std::string(32, 'a'), WindowText(Item(kEntry)));
  EXPECT_EQ(1u, WinSendDlgItemMsg(dialog, kEntry, EM_QUERYCHANGED, 0, 0));
  // Asking clears the flag: the first query answers 1, and the second 0 because nothing was typed
  // in between.
  EXPECT_EQ(0u, WinSendDlgItemMsg(dialog, kEntry, EM_QUERYCHANGED, 0, 0));

  // The limit counts bytes. "abc" takes three of the four, and the accented letter needs two, so
  // it is refused whole although it would be only the fourth character.
  WinSendDlgItemMsg(dialog, kEntry, EM_SETTEXTLIMIT, MPFROMSHORT(4), 0);
  WinSetWindowText(Item(kEntry), "abc");
  edit->end(false);
  Type(edit, Qt::Key_E, QString::fromUtf8("\xC3\xA9"));
  EXPECT_EQ("abc", WindowText(Item(kEntry)));
}

// One message to the list and its expected answer; text is null where the message takes none.
struct ListStep {
  ULONG msg;
  MPARAM mp1;
  const char* text;
  MRESULT result;
};

TEST_F(Controls, ListBoxAnswersTheStatusListMessages) {
  // The steps share one list, so their order matters. Inserting answers with the new index, 0 to
  // 2, and a top index of -4 is taken as 0. Deleting answers with the number of items left: 2
  // after the first is gone, and still 2 for the indexes 7 and -1, which name no item.
  const ListStep steps[] = {
      {LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), "first", 0},
      {LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), "second", 1},
      {LM_INSERTITEM, MPFROMSHORT(static_cast<USHORT>(LIT_END)), "caf\xE9", 2},
      {LM_QUERYITEMCOUNT, 0, nullptr, 3},
      {LM_SETTOPINDEX, MPFROMSHORT(static_cast<USHORT>(-4)), nullptr, 0},
      {LM_SETTOPINDEX, MPFROMSHORT(1), nullptr, 1},
      {LM_DELETEITEM, MPFROMSHORT(0), nullptr, 2},
      {LM_DELETEITEM, MPFROMSHORT(7), nullptr, 2},
      {LM_DELETEITEM, MPFROMSHORT(static_cast<USHORT>(-1)), nullptr, 2},
  };
  for (const ListStep& step : steps) {
    EXPECT_EQ(step.result, WinSendDlgItemMsg(dialog, kList, step.msg, step.mp1, MPFROMP(step.text)))
        << std::hex << step.msg;
  }
  char buffer[16];
  // Item 0 is now "second", as "first" was deleted above. The answer is the length without the
  // terminator, in bytes: the Latin-1 item that went in with four comes back as five of UTF-8.
  EXPECT_EQ(6u, WinSendDlgItemMsg(dialog, kList, LM_QUERYITEMTEXT, MPFROM2SHORT(0, sizeof buffer),
                                  MPFROMP(buffer)));
  EXPECT_STREQ("second", buffer);
  EXPECT_EQ(5u, WinSendDlgItemMsg(dialog, kList, LM_QUERYITEMTEXT, MPFROM2SHORT(1, sizeof buffer),
                                  MPFROMP(buffer)));
  EXPECT_STREQ("caf\xC3\xA9", buffer);
  // An index with no item gives length 0 and also empties the buffer, which still held the text of
  // the item before.
  EXPECT_EQ(0u, WinSendDlgItemMsg(dialog, kList, LM_QUERYITEMTEXT, MPFROM2SHORT(5, sizeof buffer),
                                  MPFROMP(buffer)));
  EXPECT_STREQ("", buffer);
}

class Editors : public WindowTest {
 protected:
  void SetUp() override {
    WindowTest::SetUp();
    dialog = Load(kEditorDialog);
    WinShowWindow(dialog, 1);
    // Import and export both go through this buffer, so it has to be registered before either is
    // used, and it is a member so that it stays valid through the whole test.
    WinSendDlgItemMsg(dialog, kEditor, MLM_SETIMPORTEXPORT, MPFROMP(buffer),
                      MPFROMLONG(sizeof buffer));
  }
  MRESULT Editor(ULONG msg, MPARAM mp1 = 0, MPARAM mp2 = 0) {
    return WinSendDlgItemMsg(dialog, kEditor, msg, mp1, mp2);
  }
  // The text must fit into the 64 bytes of the buffer, as the copy does not check. The control
  // moves the position past what it inserted and answers with the number of bytes it took in.
  LONG Import(IPT* position, const std::string& text) {
    std::memcpy(buffer, text.data(), text.size());
    return static_cast<LONG>(Editor(MLM_IMPORT, MPFROMP(position), MPFROMLONG(text.size())));
  }
  // Exports the whole text in pieces of at most chunk bytes, as the program does.
  std::string ExportAll(ULONG chunk) {
    std::string result;
    IPT position = 0;
    for (;;) {
      // The count goes both ways: the room offered on the way in, the room left over on the way
      // out. It has to be set afresh for each piece, or the next one would be offered only the
      // remainder.
      ULONG count = chunk;
      const auto delivered =
          static_cast<ULONG>(Editor(MLM_EXPORT, MPFROMP(&position), MPFROMP(&count)));
      // The control moves the position on by itself; a piece of no bytes means that the end is
      // reached.
      if (delivered == 0)
        break;
      EXPECT_EQ(chunk - delivered, count);
      // Appended by count, because the buffer can still hold bytes of a longer piece behind this
      // one.
      result.append(buffer, delivered);
    }
    return result;
  }
  HWND dialog = 0;
  char buffer[64] = {};
};

TEST_F(Editors, ImportAndExportUseCrLfAndCountBytes) {
  IPT position = 0;
  // The text has 12 bytes: 5 with the first line end, 4 with the second, which is a lone CR, and 3
  // for the rest. Inside the editor each line end counts as one, which makes 11; formatted with CR
  // LF it makes 13.
  EXPECT_EQ(12, Import(&position, "one\r\ntwo\rt\xC3\xA9"));
  EXPECT_EQ(11, position);  // "one\ntwo\nt" and two bytes of the accented letter.
  EXPECT_EQ(11u, Editor(MLM_QUERYTEXTLENGTH));
  EXPECT_EQ(13u, Editor(MLM_QUERYFORMATTEXTLENGTH, 0, MPFROMLONG(static_cast<ULONG>(-1))));
  EXPECT_EQ("one\r\ntwo\r\nt\xC3\xA9", ExportAll(64));
  // A piece of four bytes would end between the CR and the LF after "one"; joined together, the
  // pieces must still give the same text as one large export.
  EXPECT_EQ("one\r\ntwo\r\nt\xC3\xA9", ExportAll(4))
      << "pieces never split a line end or a character";

  // The text length used as a position means the end, so this import appends. Its lone CRs come
  // out as CR LF too.
  position = static_cast<IPT>(Editor(MLM_QUERYTEXTLENGTH));
  Import(&position, "\r------- Reply ------\r");
  EXPECT_EQ("one\r\ntwo\r\nt\xC3\xA9\r\n------- Reply ------\r\n", ExportAll(64));
  // Position 3 lies between "one" and its line end; the inserted byte moves it to 4.
  position = 3;
  Import(&position, "!");
  EXPECT_EQ(4, position);
  char text[64];
  WinQueryWindowText(WinWindowFromID(dialog, kEditor), sizeof text, text);
  EXPECT_EQ(0, std::strncmp(text, "one!\r\ntwo", 9));
}

TEST_F(Editors, ChangedFlagAndLimitFollowTheUserNotTheProgram) {
  auto* edit = static_cast<QPlainTextEdit*>(WinQueryWidget(WinWindowFromID(dialog, kEditor)));
  // The limit of 5 holds for typing only. The program's text of 16 bytes goes in whole and does
  // not set the changed flag.
  Editor(MLM_SETTEXTLIMIT, MPFROMLONG(5));
  WinSetWindowText(WinWindowFromID(dialog, kEditor), "longer than five");
  EXPECT_EQ(0u, Editor(MLM_QUERYCHANGED));
  EXPECT_EQ(16u, Editor(MLM_QUERYTEXTLENGTH));

  WinSetWindowText(WinWindowFromID(dialog, kEditor), "abc");
  // From the end of "abc", two of the four letters typed still fit below the limit.
  edit->moveCursor(QTextCursor::End);
  for (int i = 0; i < 4; ++i)
    Type(edit, Qt::Key_X, "x");
  EXPECT_EQ(1u, Editor(MLM_QUERYCHANGED));
  EXPECT_EQ(5u, Editor(MLM_QUERYTEXTLENGTH));

  auto* viewer = static_cast<QPlainTextEdit*>(WinQueryWidget(WinWindowFromID(dialog, kViewer)));
  EXPECT_TRUE(viewer->isReadOnly());
  EXPECT_EQ(QPlainTextEdit::WidgetWidth, edit->lineWrapMode());
}

// The field lays a text out with its scroll bar shown, so that a long text
// keeps the width it was laid out at; a text that fits gives the bar back.
TEST_F(Editors, TheScrollBarComesWithALongTextOnlyAndKeepsItsWidth) {
  auto* edit = static_cast<QPlainTextEdit*>(WinQueryWidget(WinWindowFromID(dialog, kEditor)));
  WinShowWindow(dialog, 1);
  std::string text;
  for (int word = 0; word < 400; ++word)
    text += "word" + std::to_string(word) + " ";
  WinSetWindowText(WinWindowFromID(dialog, kEditor), text.c_str());
  // Layout and scroll bar may follow only when events are handled, so the checks wait for that.
  QCoreApplication::processEvents();
  EXPECT_GT(edit->document()->lineCount(), 1) << "the text wraps";
  EXPECT_TRUE(edit->verticalScrollBar()->isVisible()) << "and does not fit";

  WinSetWindowText(WinWindowFromID(dialog, kEditor), "short");
  QCoreApplication::processEvents();
  EXPECT_FALSE(edit->verticalScrollBar()->isVisible());
  // The width without the bar. Setting another short text must come back to it, so the bar shown
  // during layout leaves no strip behind.
  const int fullWidth = edit->viewport()->width();
  WinSetWindowText(WinWindowFromID(dialog, kEditor), "short again");
  QCoreApplication::processEvents();
  EXPECT_EQ(fullWidth, edit->viewport()->width());
}

// A text keeps its glyphs from its layout on while its window is active, so
// that focus changes do not shape it again, and lets them go while the
// window is not, so that a screen of note windows does not hold them all.
TEST_F(Editors, TextKeepsItsGlyphsOnlyWhileItsWindowIsActive) {
  auto* edit = static_cast<QPlainTextEdit*>(WinQueryWidget(WinWindowFromID(dialog, kViewer)));
  WinSetWindowText(WinWindowFromID(dialog, kViewer), "first paragraph\nsecond paragraph");
  // Reads the cache flag of each paragraph's layout; the text has two paragraphs, hence two values
  // in each comparison.
  const auto kept = [edit] {
    std::vector<bool> keeps;
    for (QTextBlock block = edit->document()->begin(); block.isValid(); block = block.next())
      keeps.push_back(block.layout()->cacheEnabled());
    return keeps;
  };
  EXPECT_EQ(kept(), std::vector<bool>({true, true})) << "as the text is laid out";
  // The event is sent to the editor directly, so the test does not depend on which window the
  // platform really has active.
  QEvent deactivated(QEvent::WindowDeactivate);
  QApplication::sendEvent(edit, &deactivated);
  EXPECT_EQ(kept(), std::vector<bool>({false, false}));
  QEvent activated(QEvent::WindowActivate);
  QApplication::sendEvent(edit, &activated);
  EXPECT_EQ(kept(), std::vector<bool>({true, true}));
}

TEST_F(Editors, SpinButtonKeepsItsLimitsAndNotifiesOnlyUserChanges) {
  // The upper limit comes first, then the lower. Values outside are moved to the nearer limit:
  // 5000 becomes 1000 and 0 becomes 1.
  WinSendDlgItemMsg(dialog, kSpin, SPBM_SETLIMITS, MPFROMLONG(1000), MPFROMLONG(1));
  WinSendDlgItemMsg(dialog, kSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(5000), 0);
  LONG value = 0;
  EXPECT_EQ(1u, WinSendDlgItemMsg(dialog, kSpin, SPBM_QUERYVALUE, MPFROMP(&value),
                                  MPFROM2SHORT(0, SPBQ_UPDATEIFVALID)));
  EXPECT_EQ(1000, value);
  WinSendDlgItemMsg(dialog, kSpin, SPBM_SETCURRENTVALUE, MPFROMLONG(0), 0);
  WinSendDlgItemMsg(dialog, kSpin, SPBM_QUERYVALUE, MPFROMP(&value),
                    MPFROM2SHORT(0, SPBQ_DONOTUPDATE));
  EXPECT_EQ(1, value);
  // Two values were set by the program and neither may have sent a notification.
  EXPECT_TRUE(Recorded({WM_CONTROL}).empty());

  auto* fixed = static_cast<QSpinBox*>(WinQueryWidget(WinWindowFromID(dialog, kFixedSpin)));
  WinSendDlgItemMsg(dialog, kFixedSpin, SPBM_SETLIMITS, MPFROMLONG(3), MPFROMLONG(0));
  // Had the typed 2 been taken, the arrow would have led to 3. The result of 1 and the single
  // SPBN_CHANGE show that only the arrow counted.
  Type(fixed, Qt::Key_2, "2");
  Type(fixed, Qt::Key_Up, "");
  WinSendDlgItemMsg(dialog, kFixedSpin, SPBM_QUERYVALUE, MPFROMP(&value),
                    MPFROM2SHORT(0, SPBQ_UPDATEIFVALID));
  EXPECT_EQ(1, value) << "typing is refused, the arrow works";
  ExpectSequence({{dialog, WM_CONTROL, kSent, MPFROM2SHORT(kFixedSpin, SPBN_CHANGE)}},
                 Recorded({WM_CONTROL}));
}

}  // namespace

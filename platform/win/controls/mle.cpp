// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Multi-line entry field.
//
// Lengths, limits and insertion points count bytes of the UTF-8 text with
// each line break as one byte. The export form, which MLM_EXPORT and
// WinQueryWindowText deliver, ends every line with CR LF; imported and set
// text may end its lines with CR LF, CR or LF.
//
//   MLM_SETTEXTLIMIT  mp1 limit in bytes (what the user can type)
//   MLM_QUERYTEXTLENGTH  -> bytes
//   MLM_QUERYFORMATTEXTLENGTH  mp1 start IPT, mp2 count (-1: to the end)
//                      -> bytes of that range in export form
//   MLM_SETIMPORTEXPORT  mp1 buffer, mp2 its size
//   MLM_IMPORT  mp1 IPT* (advanced), mp2 bytes to take from the buffer
//               -> bytes imported
//   MLM_EXPORT  mp1 IPT* (advanced), mp2 ULONG* most bytes to deliver
//               (reduced by what was delivered) -> bytes delivered
//   MLM_QUERYCHANGED / MLM_SETCHANGED  the flag that the user's edits set
//   MLM_SETREADONLY  mp1 TRUE or FALSE
//   MLN_OVERFLOW  notified when what the user typed was cut at the limit
#include <QEvent>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <climits>

#include "platform/win/controls/control.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

int Utf8Length(QChar c, QChar next) {
  if (c.isHighSurrogate() && next.isLowSurrogate())
    return 4;
  const char16_t code = c.unicode();
  if (code < 0x80)
    return 1;
  if (code < 0x800)
    return 2;
  return 3;
}

// Line breaks of any of the three forms become '\n'.
QString Normalised(const QString& text) {
  QString result = text;
  result.replace("\r\n", "\n");
  result.replace('\r', '\n');
  return result;
}

QString ExportForm(const QString& text) {
  QString result = text;
  return result.replace('\n', "\r\n");
}

// Sets whether the paragraphs from first to last (all when last is not
// valid) keep their glyphs.
void KeepGlyphs(QTextBlock first, const QTextBlock& last, bool keep) {
  for (QTextBlock block = first; block.isValid(); block = block.next()) {
    if (QTextLayout* layout = block.layout())
      layout->setCacheEnabled(keep);
    if (block == last)
      break;
  }
}

// Qt shapes a paragraph's text for its layout and then drops the glyphs, so
// that every cursor or selection rectangle asked for afterwards (at each
// focus change and activation of the window) shapes the whole paragraph
// again. The paragraphs of a changed range keep their glyphs from the
// layout on (the document announces a change before it lays it out), so a
// long note is shaped once; they keep them while their window is the active
// one. A window that is not active lets Qt drop them again (some 100 KB for
// a 3 KB note, which a screen of note windows would otherwise hold in every
// one of them), and keeps them again once it is activated.
class ShapedTextKeeper : public QObject {
 public:
  explicit ShapedTextKeeper(QPlainTextEdit* edit) : QObject(edit), edit_(edit) {
    QTextDocument* document = edit->document();
    QObject::connect(
        document, &QTextDocument::contentsChange, this, [document](int from, int, int added) {
          KeepGlyphs(document->findBlock(from), document->findBlock(from + added), true);
        });
    edit->installEventFilter(this);
  }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched == edit_ &&
        (event->type() == QEvent::WindowActivate || event->type() == QEvent::WindowDeactivate)) {
      KeepGlyphs(edit_->document()->begin(), QTextBlock(), event->type() == QEvent::WindowActivate);
    }
    return false;
  }

 private:
  QPlainTextEdit* edit_;
};

class MultiLineEntry : public Control {
 public:
  MultiLineEntry(const ControlTemplate& controlTemplate, QPlainTextEdit* edit)
      : Control(controlTemplate, edit), edit_(edit) {
    edit_->setReadOnly(controlTemplate.style & MLS_READONLY);
    edit_->setLineWrapMode((controlTemplate.style & MLS_WORDWRAP) ? QPlainTextEdit::WidgetWidth
                                                                  : QPlainTextEdit::NoWrap);
    edit_->setFrameShape((controlTemplate.style & MLS_BORDER) ? QFrame::StyledPanel
                                                              : QFrame::NoFrame);
    verticalScrollBar_ = (controlTemplate.style & MLS_VSCROLL) != 0;
    edit_->setVerticalScrollBarPolicy(verticalScrollBar_ ? Qt::ScrollBarAsNeeded
                                                         : Qt::ScrollBarAlwaysOff);
    edit_->setHorizontalScrollBarPolicy(
        (controlTemplate.style & MLS_HSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
    edit_->setTabChangesFocus(true);
    new ShapedTextKeeper(edit_);  // Owned by the edit.
  }

  void Attached() override {
    const HWND self = hwnd;
    QObject::connect(edit_, &QPlainTextEdit::textChanged, edit_, [self] {
      if (auto* field = WindowTable::Instance().FindAs<MultiLineEntry>(self))
        field->TextChanged();
    });
  }

  void SetText(const QString& text) override { Replace(Normalised(text)); }
  QString Text() const override { return ExportForm(edit_->toPlainText()); }

  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2) override {
    switch (msg) {
      case MLM_SETTEXTLIMIT:
        limit_ = static_cast<LONG>(LONGFROMMP(mp1));
        return 1;
      case MLM_QUERYTEXTLIMIT:
        return static_cast<MRESULT>(limit_);
      case MLM_QUERYTEXTLENGTH:
        return static_cast<MRESULT>(BytesFromText(edit_->toPlainText()).size());
      case MLM_QUERYFORMATTEXTLENGTH:
        return static_cast<MRESULT>(FormatLength(static_cast<IPT>(mp1), static_cast<LONG>(mp2)));
      case MLM_SETIMPORTEXPORT:
        buffer_ = static_cast<char*>(PVOIDFROMMP(mp1));
        bufferSize_ = LONGFROMMP(mp2);
        return buffer_ != nullptr ? 1 : 0;
      case MLM_IMPORT:
        return static_cast<MRESULT>(Import(static_cast<IPT*>(PVOIDFROMMP(mp1)), LONGFROMMP(mp2)));
      case MLM_EXPORT:
        return static_cast<MRESULT>(
            Export(static_cast<IPT*>(PVOIDFROMMP(mp1)), static_cast<ULONG*>(PVOIDFROMMP(mp2))));
      case MLM_QUERYCHANGED:
        return changed_ ? 1 : 0;
      case MLM_SETCHANGED: {
        const bool wasChanged = changed_;
        changed_ = LONGFROMMP(mp1) != 0;
        return wasChanged ? 1 : 0;
      }
      case MLM_SETSEL:
        Select(static_cast<IPT>(LONGFROMMP(mp1)), static_cast<IPT>(LONGFROMMP(mp2)));
        return 1;
      case MLM_SETREADONLY: {
        const bool wasReadOnly = edit_->isReadOnly();
        edit_->setReadOnly(LONGFROMMP(mp1) != 0);
        return wasReadOnly ? 1 : 0;
      }
      default:
        return 0;
    }
  }

 private:
  // The character index at byte offset position (clamped, and moved back
  // to the start of a character it would split).
  static int CharacterAt(const QString& text, IPT position) {
    LONG bytes = 0;
    int i = 0;
    while (i < text.size()) {
      const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
      const int length = Utf8Length(text[i], next);
      if (bytes + length > position)
        break;
      bytes += length;
      i += length == 4 ? 2 : 1;
    }
    return i;
  }

  static LONG ByteLength(QStringView text) { return static_cast<LONG>(text.toUtf8().size()); }

  LONG FormatLength(IPT start, LONG count) const {
    const QString text = edit_->toPlainText();
    const int first = CharacterAt(text, std::max<IPT>(0, start));
    const int last = count < 0 ? static_cast<int>(text.size())
                               : CharacterAt(text, std::max<IPT>(0, start) + count);
    return ByteLength(ExportForm(text.mid(first, last - first)));
  }

  LONG Import(IPT* position, ULONG count) {
    if (buffer_ == nullptr || position == nullptr)
      return 0;
    const ULONG length = std::min(count, bufferSize_);
    const QString inserted = Normalised(TextFromBytes(buffer_, length));
    QString text = edit_->toPlainText();
    const int at = CharacterAt(text, std::max<IPT>(0, *position));
    text.insert(at, inserted);
    Replace(text);
    *position = ByteLength(QStringView(text).left(at + inserted.size()));
    return static_cast<LONG>(length);
  }

  LONG Export(IPT* position, ULONG* count) {
    if (buffer_ == nullptr || position == nullptr || count == nullptr)
      return 0;
    const QString text = edit_->toPlainText();
    const ULONG room = std::min(*count, bufferSize_);
    int i = CharacterAt(text, std::max<IPT>(0, *position));
    ULONG delivered = 0;
    LONG consumed = 0;
    while (i < text.size()) {
      const QChar next = i + 1 < text.size() ? text[i + 1] : QChar();
      const int stored = Utf8Length(text[i], next);
      const int width = text[i] == '\n' ? 2 : stored;
      if (delivered + width > room)
        break;
      const QByteArray bytes =
          text[i] == '\n' ? QByteArray("\r\n") : text.mid(i, stored == 4 ? 2 : 1).toUtf8();
      std::copy(bytes.begin(), bytes.end(), buffer_ + delivered);
      delivered += width;
      consumed += stored;
      i += stored == 4 ? 2 : 1;
    }
    *position = ByteLength(QStringView(text).left(CharacterAt(text, std::max<IPT>(0, *position)))) +
                consumed;
    *count -= delivered;
    return static_cast<LONG>(delivered);
  }

  // A negative offset is the end of the text.
  void Select(IPT anchor, IPT cursorAt) {
    const QString text = edit_->toPlainText();
    const auto character = [&text](IPT offset) {
      return offset < 0 ? static_cast<int>(text.size()) : CharacterAt(text, offset);
    };
    QTextCursor cursor = edit_->textCursor();
    cursor.setPosition(character(anchor));
    cursor.setPosition(character(cursorAt), QTextCursor::KeepAnchor);
    edit_->setTextCursor(cursor);
    edit_->ensureCursorVisible();
  }

  // Text the program sets is kept whole; the limit holds what the user types.
  // A scroll bar that came with the text would narrow the field under a
  // text just laid out, and a long note would be laid out twice. The text
  // is laid out with the bar shown; a text that fits gives it back, and is
  // laid out again only then, when that costs little.
  void Replace(const QString& text) {
    settingText_ = true;
    if (verticalScrollBar_)
      edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    edit_->setPlainText(text);
    if (verticalScrollBar_)
      edit_->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    settingText_ = false;
  }

  void TextChanged() {
    if (settingText_)
      return;
    changed_ = true;
    if (limit_ < 0)
      return;
    QTextCursor cursor = edit_->textCursor();
    settingText_ = true;
    bool cut = false;
    while (ByteLength(edit_->toPlainText()) > limit_ && cursor.position() > 0) {
      cursor.deletePreviousChar();
      cut = true;
    }
    settingText_ = false;
    // Typing that stops without a word looks like a broken keyboard.
    if (cut)
      NotifyValue(MLN_OVERFLOW, MPFROMLONG(static_cast<ULONG>(limit_)));
  }

  QPlainTextEdit* edit_;
  bool verticalScrollBar_ = false;
  LONG limit_ = -1;
  bool changed_ = false;
  bool settingText_ = false;
  char* buffer_ = nullptr;
  ULONG bufferSize_ = 0;
};

}  // namespace

std::unique_ptr<Window> CreateMultiLineEntry(const ControlTemplate& controlTemplate,
                                             QWidget* parent) {
  auto field = std::make_unique<MultiLineEntry>(controlTemplate, new QPlainTextEdit(parent));
  field->SetText(TextFromBytes(controlTemplate.text));
  return field;
}

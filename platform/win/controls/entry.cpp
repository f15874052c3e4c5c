// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Single-line entry field. Limits count bytes of the UTF-8 text; the
// changed flag follows what the user types, not what the program sets.
#include <QLineEdit>

#include "platform/win/controls/control.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

// An entry field takes 32 bytes unless the program sets another limit.
constexpr int kDefaultTextLimit = 32;

class EntryField : public Control {
 public:
  EntryField(const ControlTemplate& controlTemplate, QLineEdit* edit)
      : Control(controlTemplate, edit), edit_(edit) {
    edit_->setReadOnly(controlTemplate.style & ES_READONLY);
    edit_->setFrame(controlTemplate.style & ES_MARGIN);
    SetLimit(kDefaultTextLimit);
  }

  void Attached() override {
    const HWND self = hwnd;
    QObject::connect(edit_, &QLineEdit::textEdited, edit_, [self](const QString&) {
      if (auto* field = WindowTable::Instance().FindAs<EntryField>(self))
        field->Edited();
    });
  }

  void SetText(const QString& text) override {
    const QSignalBlocker blocker(edit_);
    edit_->setText(text);
  }
  QString Text() const override { return edit_->text(); }

  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM) override {
    switch (msg) {
      case EM_SETTEXTLIMIT:
        SetLimit(SHORT1FROMMP(mp1));
        return 1;
      case EM_QUERYCHANGED: {
        const bool wasChanged = changed_;
        changed_ = false;
        return wasChanged ? 1 : 0;
      }
      default:
        return 0;
    }
  }

 private:
  void SetLimit(int limit) {
    limit_ = limit;
    edit_->setMaxLength(std::max(1, limit));
  }

  // What the user typed past the byte limit is cut off again.
  void Edited() {
    changed_ = true;
    const QString text = edit_->text();
    const QString kept = TruncateToBytes(text, static_cast<std::size_t>(limit_));
    if (kept.size() != text.size()) {
      const QSignalBlocker blocker(edit_);
      edit_->setText(kept);
    }
    Notify(EN_CHANGE);
  }

  QLineEdit* edit_;
  int limit_ = kDefaultTextLimit;
  bool changed_ = false;
};

}  // namespace

std::unique_ptr<Window> CreateEntryField(const ControlTemplate& controlTemplate, QWidget* parent) {
  auto field = std::make_unique<EntryField>(controlTemplate, new QLineEdit(parent));
  field->SetText(TextFromBytes(controlTemplate.text));
  return field;
}

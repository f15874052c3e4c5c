// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Push buttons and check boxes.
//
// A push button posts WM_COMMAND with its id to its dialog; a check box
// sends WM_CONTROL (id, BN_CLICKED). The "~" before a mnemonic letter in a
// template text is shown as Qt's "&"; a literal "&" stays literal.
#include <QCheckBox>
#include <QPushButton>

#include "platform/win/controls/control.h"
#include "platform/win/dialog_window.h"
#include "platform/win/window_table.h"

namespace {

QString MnemonicText(const QString& text) {
  QString shown = text;
  shown.replace('&', "&&");
  shown.replace('~', '&');
  return shown;
}

class Button : public Control {
 public:
  Button(const ControlTemplate& controlTemplate, QAbstractButton* button)
      : Control(controlTemplate, button), button_(button) {}

  void Attached() override {
    const HWND self = hwnd;
    QObject::connect(button_, &QAbstractButton::clicked, button_, [self] { Clicked(self); });
  }

  void SetText(const QString& text) override {
    text_ = text;
    button_->setText(MnemonicText(text));
  }
  QString Text() const override { return text_; }

  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM) override {
    switch (msg) {
      case BM_QUERYCHECK:
        return button_->isChecked() ? 1 : 0;
      case BM_SETCHECK: {
        const bool wasChecked = button_->isChecked();
        button_->setChecked(SHORT1FROMMP(mp1) != 0);
        return wasChecked ? 1 : 0;
      }
      case BM_SETDEFAULT:
        if (DialogWindow* dialog = OwningDialog(hwnd)) {
          if (SHORT1FROMMP(mp1) != 0) {
            dialog->SetDefaultButton(hwnd);
          } else if (dialog->DefaultButton() == hwnd) {
            dialog->SetDefaultButton(0);
          }
        }
        return 1;
      default:
        return 0;
    }
  }

 private:
  static void Clicked(HWND self) {
    auto* button = WindowTable::Instance().FindAs<Button>(self);
    if (button == nullptr || button->destroying)
      return;
    if (button->button_->isCheckable()) {
      button->Notify(BN_CLICKED);
    } else {
      WinPostMsg(button->owner, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(button->id)),
                 MPFROM2SHORT(CMDSRC_PUSHBUTTON, 0));
    }
  }

  QAbstractButton* button_;
  QString text_;
};

}  // namespace

std::unique_ptr<Window> CreateButton(const ControlTemplate& controlTemplate, QWidget* parent) {
  const ULONG kind = controlTemplate.style & 0x000F;
  QAbstractButton* widget = nullptr;
  if (kind == BS_CHECKBOX || kind == BS_AUTOCHECKBOX) {
    widget = new QCheckBox(parent);
  } else {
    auto* pushButton = new QPushButton(parent);
    // Enter on a focused push button presses that button; elsewhere in the
    // dialog it presses the default button.
    pushButton->setAutoDefault(true);
    widget = pushButton;
  }
  auto button = std::make_unique<Button>(controlTemplate, widget);
  button->SetText(QString::fromUtf8(controlTemplate.text != nullptr ? controlTemplate.text : ""));
  return button;
}

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Spin button: a number between limits. A read-only spin button cannot be
// typed into, only turned with its arrows. SPBN_CHANGE follows the user's
// changes; values the program sets send nothing.
//
//   SPBM_SETLIMITS, SPBM_OVERRIDESETLIMITS  mp1 upper, mp2 lower limit
//   SPBM_QUERYLIMITS  mp1 LONG* upper, mp2 LONG* lower
//   SPBM_SETCURRENTVALUE  mp1 value (kept within the limits)
//   SPBM_QUERYVALUE  mp1 LONG* value, mp2 MPFROM2SHORT(0, SPBQ_*)
#include <QLineEdit>
#include <QSpinBox>

#include "platform/win/controls/control.h"
#include "platform/win/window_table.h"

namespace {

class SpinBox : public QSpinBox {
 public:
  using QSpinBox::lineEdit;
  using QSpinBox::QSpinBox;
};

class SpinButton : public Control {
 public:
  SpinButton(const ControlTemplate& controlTemplate, SpinBox* spin)
      : Control(controlTemplate, spin), spin_(spin) {
    spin_->setRange(0, 0);
    spin_->lineEdit()->setReadOnly(controlTemplate.style & SPBS_READONLY);
  }

  void Attached() override {
    const HWND self = hwnd;
    QObject::connect(spin_, &QSpinBox::valueChanged, spin_, [self](int) {
      auto* button = WindowTable::Instance().FindAs<SpinButton>(self);
      if (button != nullptr && !button->destroying)
        button->Notify(SPBN_CHANGE);
    });
  }

  void SetText(const QString& text) override {
    bool ok = false;
    const int value = text.toInt(&ok);
    if (ok)
      SetValue(value);
  }
  QString Text() const override { return spin_->text(); }

  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2) override {
    switch (msg) {
      case SPBM_SETLIMITS:
      case SPBM_OVERRIDESETLIMITS: {
        const QSignalBlocker blocker(spin_);
        const auto upper = static_cast<LONG>(LONGFROMMP(mp1));
        const auto lower = static_cast<LONG>(LONGFROMMP(mp2));
        spin_->setRange(std::min(lower, upper), std::max(lower, upper));
        return 1;
      }
      case SPBM_QUERYLIMITS:
        if (auto* upper = static_cast<LONG*>(PVOIDFROMMP(mp1)))
          *upper = spin_->maximum();
        if (auto* lower = static_cast<LONG*>(PVOIDFROMMP(mp2)))
          *lower = spin_->minimum();
        return 1;
      case SPBM_SETCURRENTVALUE:
        SetValue(static_cast<LONG>(LONGFROMMP(mp1)));
        return 1;
      case SPBM_QUERYVALUE:
        return QueryValue(static_cast<LONG*>(PVOIDFROMMP(mp1)), SHORT2FROMMP(mp2));
      default:
        return 0;
    }
  }

 private:
  void SetValue(int value) {
    const QSignalBlocker blocker(spin_);
    spin_->setValue(value);
  }

  // Takes up what the user typed unless told not to; a text that is no
  // number within the limits leaves the last good value.
  MRESULT QueryValue(LONG* value, USHORT mode) {
    bool valid = true;
    if (mode != SPBQ_DONOTUPDATE) {
      bool number = false;
      const int typed = spin_->cleanText().toInt(&number);
      valid = number && typed >= spin_->minimum() && typed <= spin_->maximum();
      if (valid) {
        SetValue(typed);
      } else if (mode == SPBQ_ALWAYSUPDATE) {
        SetValue(spin_->value());
      }
    }
    if (value != nullptr)
      *value = spin_->value();
    return valid ? 1 : 0;
  }

  SpinBox* spin_;
};

}  // namespace

std::unique_ptr<Window> CreateSpinButton(const ControlTemplate& controlTemplate, QWidget* parent) {
  return std::make_unique<SpinButton>(controlTemplate, new SpinBox(parent));
}

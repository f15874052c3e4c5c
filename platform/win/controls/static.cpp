// Static text, static icon and group box. Every text is shown literally:
// labels are plain text and a group box title has no mnemonic.
#include <QGroupBox>
#include <QLabel>

#include "platform/win/controls/control.h"
#include "platform/win/pointer.h"
#include "platform/win/text_codec.h"

namespace {

Qt::Alignment AlignmentOf(ULONG style) {
  Qt::Alignment alignment = Qt::AlignLeft;
  if (style & DT_CENTER)
    alignment = Qt::AlignHCenter;
  if (style & DT_RIGHT)
    alignment = Qt::AlignRight;
  if (style & DT_VCENTER)
    return alignment | Qt::AlignVCenter;
  if (style & DT_BOTTOM)
    return alignment | Qt::AlignBottom;
  return alignment | Qt::AlignTop;
}

class StaticText : public Control {
 public:
  StaticText(const ControlTemplate& controlTemplate, QLabel* label)
      : Control(controlTemplate, label), label_(label) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(AlignmentOf(controlTemplate.style));
    label_->setWordWrap(controlTemplate.style & DT_WORDBREAK);
  }
  void SetText(const QString& text) override { label_->setText(text); }
  QString Text() const override { return label_->text(); }

 private:
  QLabel* label_;
};

class GroupBox : public Control {
 public:
  GroupBox(const ControlTemplate& controlTemplate, QGroupBox* box)
      : Control(controlTemplate, box), box_(box) {
    // The box frames other controls; clicks inside it belong to them or to
    // the dialog's surface.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetText(const QString& text) override {
    text_ = text;
    QString shown = text;
    box_->setTitle(shown.replace('&', "&&"));
  }
  QString Text() const override { return text_; }

 private:
  QGroupBox* box_;
  QString text_;
};

class StaticIcon : public Control {
 public:
  StaticIcon(const ControlTemplate& controlTemplate, QLabel* label)
      : Control(controlTemplate, label), label_(label) {
    label_->setAlignment(Qt::AlignCenter);
  }

  void Attached() override {
    if (iconId_ != 0)
      SetPointer(WinLoadPointer(HWND_DESKTOP, 0, iconId_));
  }

  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM) override {
    if (msg == SM_SETHANDLE) {
      SetPointer(static_cast<HPOINTER>(mp1));
      return 1;
    }
    if (msg == SM_QUERYHANDLE)
      return pointer_;
    return 0;
  }

  void SetPointer(HPOINTER pointer) {
    pointer_ = pointer;
    const QIcon icon = PointerIcon(pointer);
    const int side = std::max(1, std::min(label_->width(), label_->height()));
    label_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(side, side));
  }

  ULONG iconId_ = 0;

 private:
  QLabel* label_;
  HPOINTER pointer_ = 0;
};

}  // namespace

std::unique_ptr<Window> CreateStatic(const ControlTemplate& controlTemplate, QWidget* parent) {
  const ULONG kind = controlTemplate.style & 0x00FF;
  const QString text = TextFromBytes(controlTemplate.text);
  std::unique_ptr<Control> control;
  if (kind == SS_GROUPBOX) {
    control = std::make_unique<GroupBox>(controlTemplate, new QGroupBox(parent));
  } else if (kind == SS_ICON) {
    auto icon = std::make_unique<StaticIcon>(controlTemplate, new QLabel(parent));
    icon->iconId_ = controlTemplate.iconId;
    return icon;
  } else {
    control = std::make_unique<StaticText>(controlTemplate, new QLabel(parent));
  }
  control->SetText(text);
  if (controlTemplate.textColor != 0) {
    QPalette palette = control->widget->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(controlTemplate.textColor));
    control->widget->setPalette(palette);
  }
  return control;
}

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Static text, static icon and group box. Every text is shown literally:
// labels are plain text and a group box title has no mnemonic.
#include <qdrawutil.h>

#include <QGroupBox>
#include <QLabel>
#include <QPainter>
#include <QResizeEvent>
#include <algorithm>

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

// The text shown for text in width pixels: the whole text when it fits,
// else the text shortened in the middle. A text that names its subject in
// brackets ("... to [10.1.2.3]") keeps that part and what follows whole and
// gives up the start, as long as that part fits beside an ellipsis.
QString ElidedInTheMiddle(const QString& text, const QFontMetrics& metrics, int width) {
  if (metrics.horizontalAdvance(text) <= width)
    return text;
  const qsizetype subject = text.lastIndexOf('[');
  if (subject > 0) {
    const QString end = text.mid(subject);
    const int room = width - metrics.horizontalAdvance(end);
    if (room >= metrics.horizontalAdvance(QChar(0x2026)))
      return metrics.elidedText(text.left(subject), Qt::ElideRight, room) + end;
  }
  return metrics.elidedText(text, Qt::ElideMiddle, width);
}

// A label that shows its text shortened to its width, anew at every change
// of its width or font, with the whole text as its tooltip while shortened.
// In a layout it takes the width it is given rather than its text's.
class ElidingLabel : public QLabel {
 public:
  explicit ElidingLabel(QWidget* parent) : QLabel(parent) {
    setSizePolicy(QSizePolicy::Ignored, sizePolicy().verticalPolicy());
  }

  void SetWholeText(const QString& text) {
    whole_ = text;
    Elide();
  }
  const QString& WholeText() const { return whole_; }

 protected:
  void resizeEvent(QResizeEvent* event) override {
    QLabel::resizeEvent(event);
    Elide();
  }
  void changeEvent(QEvent* event) override {
    QLabel::changeEvent(event);
    if (event->type() == QEvent::FontChange)
      Elide();
  }

 private:
  void Elide() {
    const QString shown = ElidedInTheMiddle(whole_, fontMetrics(), contentsRect().width());
    if (shown != text())
      setText(shown);
    setToolTip(shown == whole_ ? QString() : whole_);
  }

  QString whole_;
};

class StaticText : public Control {
 public:
  StaticText(const ControlTemplate& controlTemplate, QLabel* label)
      : Control(controlTemplate, label),
        label_(label),
        eliding_(dynamic_cast<ElidingLabel*>(label)) {
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(AlignmentOf(controlTemplate.style));
    label_->setWordWrap(controlTemplate.style & DT_WORDBREAK);
  }
  void SetText(const QString& text) override {
    if (eliding_ != nullptr) {
      eliding_->SetWholeText(text);
    } else {
      label_->setText(text);
    }
  }
  QString Text() const override {
    return eliding_ != nullptr ? eliding_->WholeText() : label_->text();
  }

 private:
  QLabel* label_;
  ElidingLabel* eliding_;
};

// A group box drawn as the templates were laid out for: its title is one
// line at the top of the box, one character in from the left, and the frame
// runs through the middle of that line. The controls it frames start below
// the title line, so the frame never crosses them.
class FramingBox : public QGroupBox {
 public:
  explicit FramingBox(QWidget* parent) : QGroupBox(parent) {}

  void SetPlainTitle(const QString& title) {
    plainTitle_ = title;
    QString escaped = title;
    setTitle(escaped.replace('&', "&&"));
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    const QFontMetrics metrics(font());
    const QRect frame = rect().adjusted(0, metrics.height() / 2, 0, 0);
    qDrawShadeRect(&painter, frame, palette(), true, 1);
    if (plainTitle_.isEmpty())
      return;
    const int indent = metrics.averageCharWidth();
    const QRect title(
        indent, 0, std::min(metrics.horizontalAdvance(plainTitle_) + indent, width() - 2 * indent),
        metrics.height());
    painter.fillRect(title, palette().window());
    painter.drawText(title.adjusted(indent / 2, 0, 0, 0), Qt::AlignLeft | Qt::AlignVCenter,
                     plainTitle_);
  }

 private:
  QString plainTitle_;
};

class GroupBox : public Control {
 public:
  GroupBox(const ControlTemplate& controlTemplate, FramingBox* box)
      : Control(controlTemplate, box), box_(box) {
    // The box frames other controls; clicks inside it belong to them or to
    // the dialog's surface.
    box_->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  void SetText(const QString& text) override {
    text_ = text;
    box_->SetPlainTitle(text);
  }
  QString Text() const override { return text_; }

 private:
  FramingBox* box_;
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

  // The pointer shows at its own size, drawn for the screen's pixels.
  void SetPointer(HPOINTER pointer) {
    pointer_ = pointer;
    const QIcon icon = PointerIcon(pointer);
    const QSize size(kPointerSize, kPointerSize);
    label_->setPixmap(icon.isNull() ? QPixmap() : icon.pixmap(size, label_->devicePixelRatioF()));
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
    control = std::make_unique<GroupBox>(controlTemplate, new FramingBox(parent));
  } else if (kind == SS_ICON) {
    auto icon = std::make_unique<StaticIcon>(controlTemplate, new QLabel(parent));
    icon->iconId_ = controlTemplate.iconId;
    return icon;
  } else {
    QLabel* label = (controlTemplate.style & DT_ELIDEMIDDLE) != 0 ? new ElidingLabel(parent)
                                                                  : new QLabel(parent);
    control = std::make_unique<StaticText>(controlTemplate, label);
  }
  control->SetText(text);
  if (controlTemplate.textColor != 0) {
    QPalette palette = control->widget->palette();
    palette.setColor(QPalette::WindowText, QColor::fromRgb(controlTemplate.textColor));
    control->widget->setPalette(palette);
  }
  return control;
}

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/accessibility.h"

#include <QAbstractItemView>
#include <QAccessible>
#include <QAccessibleWidget>
#include <QEvent>
#include <QLabel>
#include <QStackedWidget>
#include <QVariant>
#include <algorithm>
#include <vector>

#include "platform/win/accessible_names.h"
#include "platform/win/announcement.h"
#include "platform/win/dialog_widget.h"
#include "platform/win/help/help_viewer.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

// Properties of the widgets: a dialog's role, and the label whose text is
// a control's name.
constexpr const char* kRoleProperty = "jotnetAccessibleRole";
constexpr const char* kNamedByProperty = "jotnetNamedBy";
// Set on a list whose current row is reported as it takes the focus.
constexpr const char* kRowReportedProperty = "jotnetRowReported";

// Events are made only while assistive technology listens: each one makes
// the interfaces it names, which Qt otherwise keeps for nobody.
bool Listening() {
  return QAccessible::isActive();
}

QAccessible::Role QtRole(WindowRole role) {
  switch (role) {
    case WindowRole::Frame:
      return QAccessible::Window;
    case WindowRole::Page:
      return QAccessible::PropertyPage;
    case WindowRole::Dialog:
      break;
  }
  return QAccessible::Dialog;
}

// A silent child of a top-level window through which a text is said
// without moving the focus: a screen reader speaks a notification as it
// appears, whichever window has the focus (Qt 6.4's bridge carries no
// announcement event, and a changed name or description is spoken only for
// the control with the focus, and then not as text). It is shown only for
// the moment of the announcement, and only then a child of its window in
// the tree a reader walks.
class Announcer : public QWidget {
 public:
  explicit Announcer(QWidget* window) : QWidget(window) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setGeometry(0, 0, 1, 1);
    hide();
  }

  void Say(const QString& text) {
    hide();
    setAccessibleName(text);
    show();
    lower();
    QMetaObject::invokeMethod(this, &QWidget::hide, Qt::QueuedConnection);
  }
};

// A dialog: the role its template gives it, and its children in the order
// of the window's children, which is its tab order. Qt would list the child
// widgets in their stacking order, which a raise or lower of one changes.
class DialogAccessible : public QAccessibleWidget {
 public:
  explicit DialogAccessible(QWidget* widget) : QAccessibleWidget(widget, QAccessible::Dialog) {}

  QAccessible::Role role() const override {
    const QVariant role = widget()->property(kRoleProperty);
    if (role.isValid())
      return QtRole(static_cast<WindowRole>(role.toInt()));
    return widget()->isWindow() ? QAccessible::Dialog : QAccessible::PropertyPage;
  }

  int childCount() const override { return static_cast<int>(Children().size()); }

  QAccessibleInterface* child(int index) const override {
    const std::vector<QWidget*> children = Children();
    if (index < 0 || index >= static_cast<int>(children.size()))
      return nullptr;
    return QAccessible::queryAccessibleInterface(children[index]);
  }

  int indexOfChild(const QAccessibleInterface* child) const override {
    if (child == nullptr)
      return -1;
    const std::vector<QWidget*> children = Children();
    const auto found = std::find(children.begin(), children.end(), child->object());
    return found == children.end() ? -1 : static_cast<int>(found - children.begin());
  }

 private:
  std::vector<QWidget*> Children() const {
    std::vector<QWidget*> ordered;
    WindowTable& table = WindowTable::Instance();
    if (Window* dialog = table.FindByWidget(widget()); dialog && dialog->widget == widget()) {
      for (Window* child : table.Children(dialog->hwnd)) {
        QWidget* childWidget = child->widget.data();
        if (childWidget != nullptr && childWidget->parentWidget() == widget())
          ordered.push_back(childWidget);
      }
    }
    for (QObject* object : widget()->children()) {
      auto* childWidget = qobject_cast<QWidget*>(object);
      const bool silent =
          dynamic_cast<Announcer*>(childWidget) != nullptr && childWidget->isHidden();
      if (childWidget != nullptr && !childWidget->isWindow() && !silent &&
          std::find(ordered.begin(), ordered.end(), childWidget) == ordered.end()) {
        ordered.push_back(childWidget);
      }
    }
    return ordered;
  }
};

// A control built of views stacked on each other (the container) stands
// for nothing of its own: a filler, which a screen reader passes over,
// rather than an unnamed layered pane said each time a list is entered.
// So does the notebook's stack of pages, inside the notebook's own widget:
// each page is read under its page tab.
bool IsControlStack(QObject* object) {
  auto* stack = qobject_cast<QStackedWidget*>(object);
  if (stack == nullptr)
    return false;
  WindowTable& table = WindowTable::Instance();
  for (QWidget* widget : {static_cast<QWidget*>(stack), stack->parentWidget()}) {
    Window* window = widget != nullptr ? table.FindByWidget(widget) : nullptr;
    if (window != nullptr && window->widget == widget && window->windowClass != WC_FRAME)
      return true;
  }
  return false;
}

// The layer's windows: its dialogs, and the help viewer, a dialog beside
// the window it explains. Qt would expose a plain widget as a filler.
QAccessibleInterface* WindowFactory(const QString& className, QObject* object) {
  if (className == QLatin1String("QStackedWidget") && IsControlStack(object))
    return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Client);
  if (className != QLatin1String("QWidget"))
    return nullptr;
  if (auto* dialog = dynamic_cast<DialogWidget*>(object))
    return new DialogAccessible(dialog);
  if (auto* viewer = dynamic_cast<HelpViewer*>(object))
    return new QAccessibleWidget(viewer, QAccessible::Dialog);
  if (auto* announcer = dynamic_cast<Announcer*>(object))
    return new QAccessibleWidget(announcer, QAccessible::Notification);
  return nullptr;
}

// A control's description is read as the focus first comes to it in its
// window and not again at every later visit: the first time the focus
// leaves it, the description is taken away. A focus that only passed
// through it before its window was in front (the window placing its first
// focus) does not count: nobody heard it.
class DescriptionOnce : public QObject {
 public:
  explicit DescriptionOnce(QWidget* control) : QObject(control) {
    control->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    auto* control = static_cast<QWidget*>(watched);
    if (event->type() == QEvent::FocusIn && control->isVisible() &&
        control->window()->isActiveWindow()) {
      heard_ = true;
    } else if (event->type() == QEvent::FocusOut && heard_) {
      control->setAccessibleDescription(QString());
      control->removeEventFilter(this);
      deleteLater();
    }
    return false;
  }

 private:
  bool heard_ = false;
};

// A list that takes the focus says which of its rows is current, as Orca
// expects of a list (Qt 6.4 reports only the list itself, and the reader
// says "List with 6 items" without the row the arrows will move from).
class CurrentRowOnFocus : public QObject {
 public:
  explicit CurrentRowOnFocus(QAbstractItemView* view) : QObject(view) {
    view->installEventFilter(this);
  }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::FocusIn && Listening()) {
      auto* view = static_cast<QAbstractItemView*>(watched);
      QMetaObject::invokeMethod(
          this, [view] { ReportCurrentRow(view); }, Qt::QueuedConnection);
    }
    return false;
  }

 private:
  static void ReportCurrentRow(QAbstractItemView* view) {
    const QModelIndex current = view->currentIndex();
    if (!view->hasFocus() || !current.isValid())
      return;
    QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
    QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
    QAccessibleInterface* row =
        table != nullptr ? table->cellAt(current.row(), current.column()) : nullptr;
    if (row == nullptr)
      return;
    QAccessibleEvent focus(row, QAccessible::Focus);
    QAccessible::updateAccessibility(&focus);
  }
};

// The label that names a control is told so (its buddy), so that a reader
// says it as the control's name only and not once more as a loose label
// of the window. A label whose text holds "&" is left alone: as a buddy's
// label it would show the "&" as a mnemonic instead of the text.
void RelateLabel(Window* label, QWidget* control) {
  auto* labelWidget = label != nullptr ? qobject_cast<QLabel*>(label->widget.data()) : nullptr;
  if (labelWidget != nullptr && !labelWidget->text().contains('&'))
    labelWidget->setBuddy(control);
}

// A control built of views stacked on each other (the container) is read
// through the view on top, so each view carries the control's name; the
// stack itself stays unnamed, a part that stands for nothing of its own.
std::vector<QWidget*> NamedWidgets(QWidget* control) {
  auto* stack = qobject_cast<QStackedWidget*>(control);
  if (stack == nullptr)
    return {control};
  std::vector<QWidget*> views;
  for (int i = 0; i < stack->count(); ++i)
    views.push_back(stack->widget(i));
  return views;
}

void SetName(QWidget* control, const QString& name) {
  for (QWidget* widget : NamedWidgets(control)) {
    if (auto* view = qobject_cast<QAbstractItemView*>(widget);
        view != nullptr && !view->property(kRowReportedProperty).toBool()) {
      view->setProperty(kRowReportedProperty, true);
      new CurrentRowOnFocus(view);
    }
    if (widget->accessibleName() != name)
      widget->setAccessibleName(name);
  }
}

// An interface that Qt made for the dialog before the layer knew it (while
// the widget was being set up) is dropped, so that the next query makes the
// dialog's own.
void ForgetEarlyInterface(QWidget* widget) {
  if (!QAccessible::isActive())
    return;
  QAccessibleInterface* early = QAccessible::queryAccessibleInterface(widget);
  if (early != nullptr && dynamic_cast<DialogAccessible*>(early) == nullptr)
    QAccessible::deleteAccessibleInterface(QAccessible::uniqueId(early));
}

// Reports a top-level dialog's first showing as a new child of the
// application, so that a window that comes up without the focus (a note
// that arrives while the user works elsewhere) is heard of all the same.
class ArrivalReporter : public QObject {
 public:
  explicit ArrivalReporter(QWidget* dialog) : QObject(dialog) { dialog->installEventFilter(this); }

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Show)
      return false;
    watched->removeEventFilter(this);
    if (Listening()) {
      QAccessibleEvent arrival(watched, QAccessible::ObjectCreated);
      QAccessible::updateAccessibility(&arrival);
    }
    deleteLater();
    return false;
  }
};

// A static text drawn on several lines is read as one line: a screen
// reader passes a line break on to the speech, which ends the utterance
// there, or drops the whole of it.
void NameStaticByItsText(Window* label) {
  const QString text = label->Text();
  label->widget->setAccessibleName(text.contains(QLatin1Char('\n'))
                                       ? QString(text).replace(QLatin1Char('\n'), QLatin1Char(' '))
                                       : QString());
}

void NameControl(const DialogTemplate& dialogTemplate, int index, HWND dialog) {
  const AccessibleNameSource source = AccessibleNameSourceFor(dialogTemplate, index);
  const HWND control = WinWindowFromID(dialog, dialogTemplate.controls[index].id);
  Window* window = WindowTable::Instance().Find(control);
  if (window == nullptr || !window->widget)
    return;
  switch (source.kind) {
    case AccessibleNameSource::Kind::Given:
      SetName(window->widget, QString::fromUtf8(source.given));
      break;
    case AccessibleNameSource::Kind::Labelled: {
      const HWND label = WinWindowFromID(dialog, source.labelId);
      window->widget->setProperty(kNamedByProperty, QVariant::fromValue<uint>(label));
      if (Window* labelWindow = WindowTable::Instance().Find(label)) {
        SetName(window->widget, labelWindow->Text());
        RelateLabel(labelWindow, NamedWidgets(window->widget).front());
      }
      break;
    }
    case AccessibleNameSource::Kind::OwnText:
      if (window->windowClass == WC_STATIC)
        NameStaticByItsText(window);
      break;
    case AccessibleNameSource::Kind::None:
      break;
  }
}

// The announcer of a window that the layer made (DescribeDialog): it is
// made with the window, so that its interface is an announcer's from the
// start. (The class has no meta-object of its own, so it is looked for by
// its C++ type rather than with findChild.)
void SayIn(QWidget* topLevel, const QString& text) {
  for (QObject* child : topLevel->children()) {
    if (auto* announcer = dynamic_cast<Announcer*>(child)) {
      announcer->Say(text);
      return;
    }
  }
}

}  // namespace

void InstallAccessibility() {
  static bool installed = false;
  if (installed)
    return;
  installed = true;
  QAccessible::installFactory(&WindowFactory);
}

void DescribeDialog(const DialogTemplate& dialogTemplate, HWND dialog) {
  Window* window = WindowTable::Instance().Find(dialog);
  if (window == nullptr || !window->widget)
    return;
  QWidget* widget = window->widget;
  widget->setProperty(kRoleProperty, static_cast<int>(dialogTemplate.role));
  if (dialogTemplate.accessibleName != nullptr)
    widget->setAccessibleName(QString::fromUtf8(dialogTemplate.accessibleName));
  for (int i = 0; i < dialogTemplate.controlCount; ++i)
    NameControl(dialogTemplate, i, dialog);
  if (widget->isWindow()) {
    new Announcer(widget);
    new ArrivalReporter(widget);
  }
  ForgetEarlyInterface(widget);
}

void FollowLabelText(HWND label) {
  WindowTable& table = WindowTable::Instance();
  Window* labelWindow = table.Find(label);
  if (labelWindow == nullptr || labelWindow->windowClass != WC_STATIC)
    return;
  if (labelWindow->widget)
    NameStaticByItsText(labelWindow);
  for (Window* sibling : table.Children(labelWindow->parent)) {
    if (sibling->widget && sibling->widget->property(kNamedByProperty).toUInt() == label)
      SetName(sibling->widget, labelWindow->Text());
  }
}

void DescribeWindow(HWND hwnd, const QString& description) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || !window->widget)
    return;
  for (QWidget* widget : NamedWidgets(window->widget)) {
    if (widget->accessibleDescription() == description)
      continue;
    widget->setAccessibleDescription(description);
    if (!widget->isWindow() && !description.isEmpty())
      new DescriptionOnce(widget);
  }
}

void DescribeForReader(HWND hwnd, PCSZ text) {
  if (text != nullptr)
    DescribeWindow(hwnd, TextFromBytes(text));
}

void AnnounceText(HWND hwnd, PCSZ text) {
  Window* window = WindowTable::Instance().Find(hwnd);
  if (window == nullptr || window->destroying || !window->widget || text == nullptr ||
      text[0] == '\0' || !Listening())
    return;
  SayIn(window->widget->window(), TextFromBytes(text));
}

void AnnounceNewRow(QAbstractItemView* view, int row) {
  if (view == nullptr || !Listening())
    return;
  // A new line of a list in the window the user works in is said; one in a
  // window behind (the main window's status list while Send Note, which
  // says the outcome itself, is in front) is only there to be read.
  if (view->window()->isActiveWindow()) {
    const QString line = view->model()->index(row, 0).data().toString();
    if (!line.isEmpty())
      SayIn(view->window(), line);
  }
  QAccessibleInterface* list = QAccessible::queryAccessibleInterface(view);
  QAccessibleTableInterface* table = list != nullptr ? list->tableInterface() : nullptr;
  QAccessibleInterface* item = table != nullptr ? table->cellAt(row, 0) : nullptr;
  if (item == nullptr)
    return;
  QAccessibleEvent arrival(item, QAccessible::ObjectCreated);
  QAccessible::updateAccessibility(&arrival);
}

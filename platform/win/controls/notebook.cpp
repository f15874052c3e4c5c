// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The notebook control: a stack of pages with page buttons below it. The
// page windows are the program's page dialogs, moved into their pages.
#include "platform/win/controls/notebook.h"

#include <QHBoxLayout>
#include <QKeySequence>
#include <QShortcut>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

#include "platform/win/controls/control.h"
#include "platform/win/window_table.h"

namespace {

// Keeps a list of pages in step with a QStackedWidget, so that one index is valid in both. The
// program first inserts a page, which creates an empty holder and a new id, and then attaches a
// window, whose widget moves into that holder. Page buttons, keys and BKM_TURNTOPAGE all lead to
// TurnTo, which turns the stack, updates the buttons and notifies the owner. Ids stay fixed while
// indexes shift with insertions, so messages name pages by id and IndexOf translates.
struct Page {
  ULONG id;
  QWidget* holder;
  // 0 until a window is attached. The handle may outlast its window, so BKM_QUERYPAGEWINDOWHWND
  // checks it before returning it.
  HWND window;
};

class Notebook : public Control {
 public:
  Notebook(const ControlTemplate& controlTemplate, QWidget* root);

  void Attached() override;
  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2) override;

 private:
  int IndexOf(ULONG pageId) const;
  ULONG InsertPage(ULONG reference, USHORT order);
  BOOL AttachWindow(ULONG pageId, HWND window);
  ULONG QueryPageId(ULONG reference, USHORT which) const;
  BOOL TurnTo(int index);
  void UpdateButtons();

  QStackedWidget* stack_;
  QToolButton* previous_;
  QToolButton* next_;
  // In the same order as the widgets in stack_; an insertion has to change both at the same place.
  std::vector<Page> pages_;
  // Counts up from 1, so 0 is free to mean "no page" in replies and in the page turn record.
  ULONG nextId_ = 1;
};

Notebook::Notebook(const ControlTemplate& controlTemplate, QWidget* root)
    : Control(controlTemplate, root),
      stack_(new QStackedWidget(root)),
      previous_(new QToolButton(root)),
      next_(new QToolButton(root)) {
  auto* layout = new QVBoxLayout(root);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->addWidget(stack_, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  previous_->setArrowType(Qt::LeftArrow);
  next_->setArrowType(Qt::RightArrow);
  // The arrows have no text; a screen reader reads these names.
  previous_->setAccessibleName(QStringLiteral("Previous page"));
  next_->setAccessibleName(QStringLiteral("Next page"));
  buttons->addWidget(previous_);
  buttons->addWidget(next_);
  layout->addLayout(buttons);
  // There are no pages yet and the stack's index is -1, so both buttons start disabled.
  UpdateButtons();
}

void Notebook::Attached() {
  const HWND self = hwnd;
  // The handlers hold the handle, not a pointer, and look the notebook up at each click or key.
  // One that has left the table or is being destroyed is then skipped.
  auto turnBy = [self](int step) {
    auto* notebook = WindowTable::Instance().FindAs<Notebook>(self);
    if (notebook != nullptr && !notebook->destroying)
      notebook->TurnTo(notebook->stack_->currentIndex() + step);
  };
  QObject::connect(previous_, &QToolButton::clicked, previous_, [turnBy] { turnBy(-1); });
  QObject::connect(next_, &QToolButton::clicked, next_, [turnBy] { turnBy(1); });
  // The keys turn the pages while the focus is anywhere in the notebook.
  const struct {
    QKeySequence keys;
    int step;
  } kTurnKeys[] = {{QKeySequence(Qt::ALT | Qt::Key_PageUp), -1},
                   {QKeySequence(Qt::ALT | Qt::Key_PageDown), 1}};
  for (const auto& turnKey : kTurnKeys) {
    auto* shortcut =
        new QShortcut(turnKey.keys, widget, nullptr, nullptr, Qt::WidgetWithChildrenShortcut);
    // The handler keeps its own copy of the step, because kTurnKeys is gone by the time a key is
    // pressed.
    const int step = turnKey.step;
    QObject::connect(shortcut, &QShortcut::activated, shortcut, [turnBy, step] { turnBy(step); });
  }
}

MRESULT Notebook::Message(ULONG msg, MPARAM mp1, MPARAM mp2) {
  switch (msg) {
    case BKM_INSERTPAGE:
      return InsertPage(LONGFROMMP(mp1), SHORT2FROMMP(mp2));
    case BKM_SETPAGEWINDOWHWND:
      return AttachWindow(LONGFROMMP(mp1), HWNDFROMMP(mp2));
    case BKM_QUERYPAGEWINDOWHWND: {
      const int index = IndexOf(LONGFROMMP(mp1));
      if (index < 0)
        return 0;
      const HWND window = pages_[index].window;
      return WinIsWindow(0, window) ? window : 0;
    }
    case BKM_QUERYPAGEID:
      return QueryPageId(LONGFROMMP(mp1), SHORT1FROMMP(mp2));
    case BKM_TURNTOPAGE:
      // An unknown id gives index -1, which TurnTo refuses with 0.
      return TurnTo(IndexOf(LONGFROMMP(mp1)));
    default:
      return 0;
  }
}

int Notebook::IndexOf(ULONG pageId) const {
  const auto found = std::find_if(pages_.begin(), pages_.end(),
                                  [pageId](const Page& page) { return page.id == pageId; });
  return found == pages_.end() ? -1 : static_cast<int>(found - pages_.begin());
}

ULONG Notebook::InsertPage(ULONG reference, USHORT order) {
  // The end is the default, for BKA_LAST as for an order with none of the flags tested below.
  // BKA_FIRST wins over the others, and only BKA_NEXT and BKA_PREV need a known reference page.
  int at = static_cast<int>(pages_.size());
  if (order & BKA_FIRST) {
    at = 0;
  } else if (order & (BKA_NEXT | BKA_PREV)) {
    const int index = IndexOf(reference);
    if (index < 0)
      return 0;
    // For a reference page at index 1, BKA_NEXT inserts at 2; BKA_PREV inserts at 1 and moves the
    // reference page to 2.
    at = (order & BKA_NEXT) ? index + 1 : index;
  }
  auto* holder = new QWidget;
  auto* layout = new QVBoxLayout(holder);
  layout->setContentsMargins(0, 0, 0, 0);
  const ULONG id = nextId_++;
  pages_.insert(pages_.begin() + at, Page{id, holder, 0});
  // Read before the insertion changes it. It is -1 for the first page, which the stack brings to
  // the top itself, without a notification. With the top page at 2, an insertion at 1 makes its
  // index 3.
  const int current = stack_->currentIndex();
  stack_->insertWidget(at, holder);
  // A page inserted before the top page does not turn the notebook.
  if (current >= 0 && at <= current)
    stack_->setCurrentIndex(current + 1);
  UpdateButtons();
  return id;
}

BOOL Notebook::AttachWindow(ULONG pageId, HWND window) {
  const int index = IndexOf(pageId);
  Window* page = WindowTable::Instance().Find(window);
  if (index < 0 || page == nullptr || page->destroying || !page->widget)
    return 0;
  // The window table and Qt each keep a parent, so the page is moved in both: here to the
  // notebook's handle, below to the page's holder widget.
  WindowTable::Instance().SetParent(page, hwnd);
  pages_[index].window = window;
  page->widget->setParent(pages_[index].holder);
  pages_[index].holder->layout()->addWidget(page->widget);
  // Qt hides a widget when setParent moves it, so it has to be shown again.
  page->widget->show();
  return 1;
}

ULONG Notebook::QueryPageId(ULONG reference, USHORT which) const {
  if (pages_.empty())
    return 0;
  switch (which) {
    case BKA_FIRST:
      return pages_.front().id;
    case BKA_LAST:
      return pages_.back().id;
    case BKA_TOP:
      // The list is not empty here, so an index of -1 from the stack can fall back to the first
      // page.
      return pages_[std::max(0, stack_->currentIndex())].id;
    case BKA_NEXT:
    case BKA_PREV: {
      const int index = IndexOf(reference);
      if (index < 0)
        return 0;
      // There is no wrapping: with three pages, BKA_NEXT from index 2 gives 3, which is out of
      // range, and the reply is 0.
      const int other = which == BKA_NEXT ? index + 1 : index - 1;
      return other >= 0 && other < static_cast<int>(pages_.size()) ? pages_[other].id : 0;
    }
    default:
      return 0;
  }
}

// A turn to another page tells the owner; a turn to the top page does not.
BOOL Notebook::TurnTo(int index) {
  if (index < 0 || index >= static_cast<int>(pages_.size()))
    return 0;
  const int current = stack_->currentIndex();
  if (index == current)
    return 1;
  // The record lives in this call's frame, so an owner that needs the ids later has to copy them.
  PAGESELECTNOTIFY notify;
  notify.hwndBook = hwnd;
  notify.ulPageIdCur = current >= 0 ? pages_[current].id : 0;
  notify.ulPageIdNew = pages_[index].id;
  // The stack and buttons change before the owner hears of it, so a BKA_TOP query made while
  // handling the notification already gives the new page. The old page's id was taken from the
  // index read above.
  stack_->setCurrentIndex(index);
  UpdateButtons();
  Notify(BKN_PAGESELECTED, MPFROMP(&notify));
  return 1;
}

void Notebook::UpdateButtons() {
  // With three pages, index 0 enables only the next button and index 2 only the previous one, as 2
  // + 1 is not below 3. Because the result depends on the page count too, InsertPage calls this as
  // well as TurnTo.
  const int current = stack_->currentIndex();
  previous_->setEnabled(current > 0);
  next_->setEnabled(current >= 0 && current + 1 < static_cast<int>(pages_.size()));
}

}  // namespace

std::unique_ptr<Window> CreateNotebook(const ControlTemplate& controlTemplate, QWidget* parent) {
  return std::make_unique<Notebook>(controlTemplate, new QWidget(parent));
}

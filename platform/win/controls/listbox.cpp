// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// List box: the main window's status list.
#include <QListWidget>

#include "platform/win/accessibility.h"
#include "platform/win/controls/control.h"
#include "platform/win/text_codec.h"

namespace {

// Answers the LM_ messages directly on a QListWidget, which holds the items; the class keeps no
// copy of them. Message reads the item count and the index once, before the switch, and the cases
// check that index against that count. Texts come in as bytes and are converted on insertion, then
// converted back when queried.
class ListBox : public Control {
 public:
  ListBox(const ControlTemplate& controlTemplate, QListWidget* list)
      : Control(controlTemplate, list), list_(list) {
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    list_->setHorizontalScrollBarPolicy(
        (controlTemplate.style & LS_HORZSCROLL) ? Qt::ScrollBarAsNeeded : Qt::ScrollBarAlwaysOff);
  }

  MRESULT Message(ULONG msg, MPARAM mp1, MPARAM mp2) override {
    const int count = list_->count();
    // The cast makes the index signed: 0xFFFF becomes -1, which inserts at the end and which
    // deletion and text queries reject.
    const auto index = static_cast<SHORT>(SHORT1FROMMP(mp1));
    switch (msg) {
      case LM_QUERYITEMCOUNT:
        return static_cast<MRESULT>(count);
      case LM_INSERTITEM: {
        const auto* text = static_cast<const char*>(PVOIDFROMMP(mp2));
        // With three items, -1 and 5 both become 3, so the item is appended; 0 to 3 are used as
        // they are.
        const int at = index < 0 || index > count ? count : index;
        list_->insertItem(at, TextFromBytes(text));
        AnnounceNewRow(list_, at);
        return static_cast<MRESULT>(at);
      }
      case LM_DELETEITEM:
        // takeItem gives up ownership of the item, so it is deleted here. An index out of range
        // removes nothing, and the reply is the unchanged count.
        if (index >= 0 && index < count)
          delete list_->takeItem(index);
        return static_cast<MRESULT>(list_->count());
      case LM_DELETEALL:
        list_->clear();
        return 1;
      case LM_SETTOPINDEX: {
        // An index before the first item shows the first; past the last, the last.
        if (count == 0)
          return 0;
        // The check for an empty list has to come first, as clamp needs an upper bound of at least
        // 0. With three items, index 7 scrolls to item 2 and returns 0.
        const int top = std::clamp<int>(index, 0, count - 1);
        list_->scrollToItem(list_->item(top), QAbstractItemView::PositionAtTop);
        return index >= 0 && index < count ? 1 : 0;
      }
      case LM_QUERYITEMTEXT: {
        auto* buffer = static_cast<char*>(PVOIDFROMMP(mp2));
        const auto size = static_cast<LONG>(SHORT2FROMMP(mp1));
        if (index < 0 || index >= count) {
          if (buffer != nullptr && size > 0)
            buffer[0] = '\0';
          return 0;
        }
        return static_cast<MRESULT>(
            CopyTextToBuffer(BytesFromText(list_->item(index)->text()), size, buffer));
      }
      default:
        return 0;
    }
  }

 private:
  QListWidget* list_;
};

}  // namespace

std::unique_ptr<Window> CreateListBox(const ControlTemplate& controlTemplate, QWidget* parent) {
  return std::make_unique<ListBox>(controlTemplate, new QListWidget(parent));
}

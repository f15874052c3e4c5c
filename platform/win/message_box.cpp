// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Message boxes: Qt's, with the program's texts shown as plain text, run in
// the layer's own loop so that posted messages keep arriving meanwhile.
#include <QGuiApplication>
#include <QLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

#include "platform/win/message_queue.h"
#include "platform/win/test_seams.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

MessageBoxAnswerer answerer = nullptr;

struct ButtonChoice {
  QMessageBox::StandardButton button;
  ULONG result;
};

struct ButtonSet {
  ULONG style;
  std::vector<ButtonChoice> buttons;
};

const ButtonSet kButtonSets[] = {
    {MB_OK, {{QMessageBox::Ok, MBID_OK}}},
    {MB_OKCANCEL, {{QMessageBox::Ok, MBID_OK}, {QMessageBox::Cancel, MBID_CANCEL}}},
    {MB_YESNO, {{QMessageBox::Yes, MBID_YES}, {QMessageBox::No, MBID_NO}}},
    {MB_YESNOCANCEL,
     {{QMessageBox::Yes, MBID_YES},
      {QMessageBox::No, MBID_NO},
      {QMessageBox::Cancel, MBID_CANCEL}}},
};

const ButtonSet& ButtonsFor(ULONG style) {
  for (const ButtonSet& set : kButtonSets) {
    if (set.style == (style & 0x000F))
      return set;
  }
  return kButtonSets[0];
}

QMessageBox::Icon IconFor(ULONG style) {
  switch (style & 0x00F0) {
    case MB_INFORMATION:
      return QMessageBox::Information;
    case MB_WARNING:
      return QMessageBox::Warning;
    case MB_QUERY:
      return QMessageBox::Question;
    case MB_ERROR:
      return QMessageBox::Critical;
    default:
      return QMessageBox::NoIcon;
  }
}

// The box stands centred over its owner, on the screen's available area.
// An owner that is not on the screen (the main window before the name
// prompt of the first start, or before the window system has mapped it when
// the port-in-use box comes; a minimised window) has no place a user could
// see, so the box then stands in the middle of that area, as it does
// without an owner.
void CentreOver(QMessageBox* box, const QWidget* owner) {
  if (owner != nullptr && (!owner->window()->isVisible() || owner->window()->isMinimized() ||
                           !owner->window()->testAttribute(Qt::WA_Mapped)))
    owner = nullptr;
  const QScreen* screen = owner != nullptr ? owner->screen() : QGuiApplication::primaryScreen();
  if (screen == nullptr)
    return;
  const QRect area = screen->availableGeometry();
  if (box->layout() != nullptr)
    box->layout()->activate();
  const QSize size = box->isVisible() ? box->frameGeometry().size()
                                      : box->sizeHint().expandedTo(box->minimumSizeHint());
  const QPoint centre = owner != nullptr ? owner->window()->geometry().center() : area.center();
  QRect place(QPoint(0, 0), size);
  place.moveCenter(centre);
  place.moveRight(std::min(place.right(), area.right()));
  place.moveBottom(std::min(place.bottom(), area.bottom()));
  place.moveLeft(std::max(place.left(), area.left()));
  place.moveTop(std::max(place.top(), area.top()));
  box->move(place.topLeft());
}

}  // namespace

void WinSetMessageBoxAnswerer(MessageBoxAnswerer newAnswerer) {
  answerer = newAnswerer;
}

ULONG WinMessageBox(HWND, HWND owner, PCSZ text, PCSZ title, ULONG windowId, ULONG style) {
  if (answerer != nullptr)
    return answerer(owner, text, title, windowId, style);
  Window* ownerWindow = WindowTable::Instance().Find(owner);
  QWidget* parent = ownerWindow != nullptr ? ownerWindow->widget.data() : nullptr;
  // The box is a child of the owner's widget; the owner must outlive it even
  // if it is destroyed while the box is open.
  BusyGuard ownerBusy(ownerWindow);
  QMessageBox box(parent);
  box.setTextFormat(Qt::PlainText);
  box.setText(TextFromBytes(text));
  box.setWindowTitle(TextFromBytes(title));
  box.setIcon(IconFor(style));
  const ButtonSet& set = ButtonsFor(style);
  QMessageBox::StandardButtons buttons;
  for (const ButtonChoice& choice : set.buttons)
    buttons |= choice.button;
  box.setStandardButtons(buttons);
  box.setWindowModality(parent != nullptr ? Qt::WindowModal : Qt::ApplicationModal);
  bool finished = false;
  QObject::connect(&box, &QMessageBox::finished, [&finished](int) { finished = true; });
  CentreOver(&box, parent);
  box.open();
  // The box takes its final size as it is shown (its text wrapped to the
  // width it settles on): placed once more with that size.
  CentreOver(&box, parent);
  RunNestedLoop([&finished] { return finished; });
  const QAbstractButton* clicked = box.clickedButton();
  for (const ButtonChoice& choice : set.buttons) {
    if (clicked != nullptr &&
        box.standardButton(const_cast<QAbstractButton*>(clicked)) == choice.button) {
      return choice.result;
    }
  }
  // Closed without a button (Escape, the frame): the cancelling answer.
  return set.buttons.size() > 1 ? set.buttons.back().result : MBID_OK;
}

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The window-position store over QSettings: in the file the program names
// (a group per application, in it a group per key), or, until it names
// one, in QSettings' own place for organisation "Jotnet/2" and the
// application.
#include <QGuiApplication>
#include <QSettings>
#include <memory>

#include "platform/win/frame_geometry.h"
#include "platform/win/frame_state.h"
#include "platform/win/frame_window.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

constexpr const char* kOrganisation = "Jotnet/2";

QString GroupName(PCSZ key) {
  // A "/" would nest groups; the key is one name.
  return TextFromBytes(key).replace('/', '_');
}

// Under Wayland the compositor places every window and tells no client
// where: the place a window reports there is only the one it asked for.
bool ClientPlacesWindows() {
  return !QGuiApplication::platformName().startsWith("wayland");
}

QString& StoreFile() {
  static QString file;
  return file;
}

// The store opened at the key's group.
std::unique_ptr<QSettings> OpenStore(PCSZ application, PCSZ key) {
  std::unique_ptr<QSettings> settings;
  if (StoreFile().isEmpty()) {
    settings = std::make_unique<QSettings>(kOrganisation, TextFromBytes(application));
  } else {
    settings = std::make_unique<QSettings>(StoreFile(), QSettings::IniFormat);
    settings->beginGroup(TextFromBytes(application));
  }
  settings->beginGroup(GroupName(key));
  return settings;
}

}  // namespace

void WinSetWindowPosStore(PCSZ path) {
  StoreFile() = path == nullptr ? QString() : QString::fromLocal8Bit(path);
}

BOOL WinStoreWindowPos(PCSZ application, PCSZ key, HWND hwnd) {
  SWP position;
  if (application == nullptr || key == nullptr || !WinQueryWindowPos(hwnd, &position))
    return 0;
  // A window that is neither minimised nor maximised is stored restored.
  ULONG state = position.fl & (SWP_MINIMIZE | SWP_MAXIMIZE);
  if (state == 0)
    state = SWP_RESTORE;
  if (auto* frame = WindowTable::Instance().FindAs<FrameWindow>(hwnd);
      frame != nullptr && frame->frameState == SWP_MINIMIZE && frame->restoreGeometry.isValid()) {
    // A minimised window is stored where it will come back to.
    const SWP before = PositionOfGeometry(frame->widget, frame->restoreGeometry);
    position.x = before.x;
    position.y = before.y;
  }
  const std::unique_ptr<QSettings> settings = OpenStore(application, key);
  if (ClientPlacesWindows()) {
    settings->setValue("x", position.x);
    settings->setValue("y", position.y);
  } else {
    settings->remove("x");
    settings->remove("y");
  }
  settings->setValue("cx", position.cx);
  settings->setValue("cy", position.cy);
  settings->setValue("state", state);
  settings->sync();
  return settings->status() == QSettings::NoError;
}

// Applies the stored place and state directly; it is not offered to the
// window as WM_MINMAXFRAME, and WinQueryWindowPos reports the stored state.
BOOL WinRestoreWindowPos(PCSZ application, PCSZ key, HWND hwnd) {
  auto* frame = WindowTable::Instance().FindAs<FrameWindow>(hwnd);
  if (application == nullptr || key == nullptr || frame == nullptr || frame->destroying)
    return 0;
  const std::unique_ptr<QSettings> settings = OpenStore(application, key);
  bool ok[5] = {};
  SWP record;
  // A store without a place (written where the compositor places windows)
  // keeps the window where it is and gives it its size and state.
  const bool placed = settings->contains("x") || settings->contains("y");
  if (placed) {
    record.x = settings->value("x").toInt(&ok[0]);
    record.y = settings->value("y").toInt(&ok[1]);
  } else {
    const SWP current = PositionOf(frame->widget);
    record.x = current.x;
    record.y = current.y;
    ok[0] = ok[1] = true;
  }
  record.cx = settings->value("cx").toInt(&ok[2]);
  record.cy = settings->value("cy").toInt(&ok[3]);
  const ULONG state = settings->value("state").toUInt(&ok[4]);
  for (const bool valid : ok) {
    if (!valid)
      return 0;
  }
  if (record.cx <= 0 || record.cy <= 0 || record.cx > 16384 || record.cy > 16384)
    return 0;
  if (state != SWP_MINIMIZE && state != SWP_MAXIMIZE && state != SWP_RESTORE)
    return 0;
  record.fl = state;
  if (state == SWP_MINIMIZE) {
    // Place it first, so that a later restore comes back there.
    ApplyFrameState(frame, SWP_RESTORE, record);
  }
  ApplyFrameState(frame, state, record);
  return 1;
}

// The tray icon over QSystemTrayIcon. The watched windows are counted by
// their widgets' destruction, which the layer carries out once a destroyed
// window is no longer in use, so the count never includes a window that is
// gone from the handle table; their first activation is seen by an event
// filter on the widget.
#include "platform/desktop/tray_icon.h"

#include <QAction>
#include <QEvent>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QSystemTrayIcon>
#include <QWidget>
#include <algorithm>
#include <memory>
#include <set>
#include <vector>

#include "platform/desktop/tray_seams.h"
#include "platform/win/main_thread.h"
#include "platform/win/pmwin.h"
#include "platform/win/pointer.h"
#include "platform/win/text_codec.h"
#include "platform/win/window_table.h"

namespace {

// The side of the marked icon's pixmap, and of the mark in its corner.
constexpr int MARKED_ICON_SIZE = 64;
constexpr int MARK_SIZE = 26;
// Blue, apart from every colour of the program's icons (whose note has a red
// pin), so that the mark is seen as a mark.
const QColor MARK_COLOUR(0x1e, 0x6f, 0xd9);

// Takes a watched window off the unactivated ones at its first activation.
class ActivationWatch : public QObject {
 public:
  explicit ActivationWatch(QObject* parent) : QObject(parent) {}
  bool eventFilter(QObject* watched, QEvent* event) override;
};

struct Tray {
  std::unique_ptr<QSystemTrayIcon> icon;
  std::unique_ptr<QMenu> menu;
  QIcon plainIcon;
  HWND owner = 0;
  ULONG clickCommand = 0;
  TrayWatchHandler watchHandler = nullptr;
  ActivationWatch* activationWatch = nullptr;  // Owned by icon.
  std::set<HWND> watched;
  std::vector<HWND> unactivated;  // In the order they were watched.
  bool pretendAvailable = false;
};

Tray& TheTray() {
  static Tray tray;
  return tray;
}

QString MenuItemText(PCSZ text) {
  QString shown = TextFromBytes(text);
  shown.replace('&', "&&");
  shown.replace('~', '&');
  return shown;
}

void AddMenuItems(QMenu* menu, const TrayMenuItem* items, ULONG itemCount) {
  for (ULONG i = 0; i < itemCount; ++i) {
    QAction* action = menu->addAction(MenuItemText(items[i].text));
    const auto command = static_cast<USHORT>(items[i].command);
    QObject::connect(action, &QAction::triggered, menu, [command] {
      WinPostMsg(TheTray().owner, WM_COMMAND, MPFROMSHORT(command), MPFROM2SHORT(CMDSRC_MENU, 0));
    });
  }
}

void ReportWatched(Tray& tray) {
  if (tray.watchHandler != nullptr) {
    tray.watchHandler(static_cast<ULONG>(tray.watched.size()),
                      static_cast<ULONG>(tray.unactivated.size()));
  }
}

bool ActivationWatch::eventFilter(QObject* watched, QEvent* event) {
  if (event->type() == QEvent::WindowActivate) {
    Tray& tray = TheTray();
    const Window* found = WindowTable::Instance().FindByWidget(static_cast<QWidget*>(watched));
    if (found != nullptr && std::erase(tray.unactivated, found->hwnd) > 0) {
      ReportWatched(tray);
    }
  }
  return false;
}

void Clicked(QSystemTrayIcon::ActivationReason reason) {
  const Tray& tray = TheTray();
  const bool click = reason == QSystemTrayIcon::Trigger || reason == QSystemTrayIcon::DoubleClick;
  if (click && tray.clickCommand != 0) {
    WinPostMsg(tray.owner, WM_COMMAND, MPFROMSHORT(static_cast<USHORT>(tray.clickCommand)),
               MPFROM2SHORT(CMDSRC_OTHER, 0));
  }
}

QIcon MarkedIcon(const QIcon& plain) {
  QPixmap pixmap = plain.pixmap(MARKED_ICON_SIZE, MARKED_ICON_SIZE);
  if (pixmap.isNull()) {
    pixmap = QPixmap(MARKED_ICON_SIZE, MARKED_ICON_SIZE);
    pixmap.fill(Qt::transparent);
  }
  QPainter painter(&pixmap);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Qt::white, 3));
  painter.setBrush(MARK_COLOUR);
  painter.drawEllipse(pixmap.width() - MARK_SIZE - 2, 2, MARK_SIZE, MARK_SIZE);
  painter.end();
  return QIcon(pixmap);
}

}  // namespace

BOOL CreateTrayIcon(HWND owner, HPOINTER icon, const TrayMenuItem* items, ULONG itemCount,
                    TrayWatchHandler watchHandler) {
  AssertMainThread("CreateTrayIcon");
  Tray& tray = TheTray();
  if (tray.icon || (items == nullptr && itemCount > 0) || !WinIsWindow(0, owner)) {
    return 0;
  }
  if (!tray.pretendAvailable && !QSystemTrayIcon::isSystemTrayAvailable()) {
    return 0;
  }
  tray.owner = owner;
  tray.watchHandler = watchHandler;
  tray.menu = std::make_unique<QMenu>();
  AddMenuItems(tray.menu.get(), items, itemCount);
  tray.plainIcon = PointerIcon(icon);
  tray.icon = std::make_unique<QSystemTrayIcon>(tray.plainIcon);
  tray.activationWatch = new ActivationWatch(tray.icon.get());
  QObject::connect(tray.icon.get(), &QSystemTrayIcon::activated, tray.icon.get(), Clicked);
  tray.icon->setContextMenu(tray.menu.get());
  tray.icon->show();
  return 1;
}

BOOL SetTrayClickCommand(ULONG command) {
  AssertMainThread("SetTrayClickCommand");
  Tray& tray = TheTray();
  if (!tray.icon) {
    return 0;
  }
  tray.clickCommand = command;
  return 1;
}

BOOL SetTrayToolTip(PCSZ text) {
  AssertMainThread("SetTrayToolTip");
  Tray& tray = TheTray();
  if (!tray.icon) {
    return 0;
  }
  tray.icon->setToolTip(TextFromBytes(text));
  return 1;
}

BOOL SetTrayMark(BOOL marked) {
  AssertMainThread("SetTrayMark");
  Tray& tray = TheTray();
  if (!tray.icon) {
    return 0;
  }
  tray.icon->setIcon(marked ? MarkedIcon(tray.plainIcon) : tray.plainIcon);
  return 1;
}

BOOL WatchTrayWindow(HWND window) {
  AssertMainThread("WatchTrayWindow");
  Tray& tray = TheTray();
  Window* watched = WindowTable::Instance().Find(window);
  if (!tray.icon || watched == nullptr || watched->destroying || !watched->widget) {
    return 0;
  }
  if (!tray.watched.insert(window).second) {
    return 1;
  }
  QWidget* widget = watched->widget.data();
  if (!widget->isActiveWindow()) {
    tray.unactivated.push_back(window);
    widget->installEventFilter(tray.activationWatch);
  }
  QObject::connect(widget, &QObject::destroyed, tray.icon.get(), [window] {
    Tray& current = TheTray();
    const bool unactivated = std::erase(current.unactivated, window) > 0;
    if (current.watched.erase(window) > 0 || unactivated) {
      ReportWatched(current);
    }
  });
  ReportWatched(tray);
  return 1;
}

HWND QueryTrayOldestUnactivated() {
  AssertMainThread("QueryTrayOldestUnactivated");
  const Tray& tray = TheTray();
  return tray.unactivated.empty() ? 0 : tray.unactivated.front();
}

BOOL DestroyTrayIcon() {
  AssertMainThread("DestroyTrayIcon");
  Tray& tray = TheTray();
  if (!tray.icon) {
    return 0;
  }
  // The icon first: with it go the connections to the watched widgets and
  // the activation watch (event filters of a deleted object are dropped).
  tray.icon.reset();
  tray.activationWatch = nullptr;
  tray.menu.reset();
  tray.watched.clear();
  tray.unactivated.clear();
  tray.owner = 0;
  tray.clickCommand = 0;
  tray.watchHandler = nullptr;
  return 1;
}

void PretendTrayAvailable(bool pretend) {
  TheTray().pretendAvailable = pretend;
}

QSystemTrayIcon* QueryTrayIcon() {
  return TheTray().icon.get();
}

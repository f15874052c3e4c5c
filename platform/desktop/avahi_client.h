// Internal to the desktop layer: the client of the Avahi daemon behind
// service_discovery.h. It keeps the one announcement and the browses, and
// receives the daemon's signals and answers on the main thread.
#pragma once

#include <QDBusMessage>
#include <QObject>
#include <QString>
#include <map>
#include <optional>
#include <set>
#include <vector>

#include "platform/desktop/service_discovery.h"

class AvahiClient : public QObject {
  Q_OBJECT

 public:
  // The client of the run, made at the first use; it connects to the system
  // bus then, and only when one is known to be there.
  static AvahiClient& Instance();

  bool Announce(const ServiceAnnouncement& announcement);
  void Withdraw();
  ServiceState Announcement(std::string* nameOrProblem) const;
  void WatchAnnouncement(HWND window, ULONG message);

  HBROWSE StartBrowse(HWND window, ULONG message, const QString& type);
  bool StopBrowse(HBROWSE browse);
  ServiceState Browse(HBROWSE browse, std::vector<FoundService>* found, std::string* problem) const;

 public slots:
  // The bus's signal that a name got or lost its owner.
  void NameOwnerChanged(const QString& name, const QString& oldOwner, const QString& newOwner);
  // An entry group's StateChanged (state, error).
  void EntryGroupStateChanged(const QDBusMessage& message);
  // A service browser's signals.
  void ItemNew(const QDBusMessage& message);
  void ItemRemove(const QDBusMessage& message);
  void BrowserFailure(const QDBusMessage& message);

 private:
  enum class Daemon { Unknown, Absent, Present };

  struct Browser {
    HWND window = 0;
    ULONG message = 0;
    QString type;
    QString path;  // The daemon's browser object, once made.
    ServiceState state = ServiceState::Starting;
    std::string problem;
    // Found services by their key (interface, protocol, name, type,
    // domain), and the order they were found in.
    std::map<QString, FoundService> found;
    std::vector<QString> order;
    std::set<QString> resolving;  // Asked for, not yet answered.
    unsigned generation = 0;      // Answers of an older start are dropped.
  };

  AvahiClient();
  bool Connect();
  void AskForDaemon();
  void DaemonCame();
  void DaemonGone();

  void Publish();
  void AddService(const QString& group, unsigned generation);
  void ResolveCollision();
  void SetAnnouncement(ServiceState state, const std::string& problem = {});

  void StartBrowser(HBROWSE handle, Browser& browser);
  void Tell(HBROWSE handle, const Browser& browser) const;
  Browser* BrowserOf(const QString& path, HBROWSE* handle);
  // A browser signal of a path not yet known: kept until the browser that
  // was asked for has its path (the daemon may signal before it answers).
  bool Hold(const QDBusMessage& message);
  void Replay(const QString& path);
  void Found(HBROWSE handle, unsigned generation, const QString& key, const QDBusMessage& reply);

  // Calls method of interface on path of the daemon; done gets the reply
  // (or the error) on the main thread.
  template <typename Done>
  void Call(const QString& path, const char* interface, const char* method,
            const QList<QVariant>& arguments, Done done);

  bool busConnected_ = false;
  Daemon daemon_ = Daemon::Unknown;

  std::optional<ServiceAnnouncement> wanted_;
  QString announcedName_;
  QString group_;  // The daemon's entry group of the announcement.
  unsigned announcementGeneration_ = 0;
  int collisions_ = 0;
  ServiceState announcement_ = ServiceState::Off;
  std::string announcementProblem_;
  HWND announcementWatcher_ = 0;
  ULONG announcementMessage_ = 0;

  std::map<HBROWSE, Browser> browsers_;
  HBROWSE nextBrowse_ = 1;
  unsigned browsersStarting_ = 0;
  std::vector<QDBusMessage> held_;
};

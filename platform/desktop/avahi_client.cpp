// The Avahi daemon's client over QtDBus.
//
// Every call is asynchronous; its answer comes back to a lambda on the main
// thread. Signals are matched without the daemon's bus name, since naming
// it would make QtDBus ask the bus for the name's owner and wait for the
// answer; the object path and the interface tell them apart. Answers that
// arrive after what asked for them was withdrawn or started anew carry an
// old generation number and are dropped (and an object made for them is
// freed).
#include "platform/desktop/avahi_client.h"

#include <QByteArray>
#include <QDBusArgument>
#include <QDBusConnection>
#include <QDBusMetaType>
#include <QDBusObjectPath>
#include <QDBusPendingCallWatcher>
#include <QFileInfo>
#include <QList>
#include <QStringList>
#include <QVariant>
#include <algorithm>

#include "platform/win/pmwin.h"

namespace {

constexpr const char* SERVICE = "org.freedesktop.Avahi";
constexpr const char* SERVER = "org.freedesktop.Avahi.Server";
constexpr const char* ENTRY_GROUP = "org.freedesktop.Avahi.EntryGroup";
constexpr const char* SERVICE_BROWSER = "org.freedesktop.Avahi.ServiceBrowser";
constexpr const char* SERVER_PATH = "/";
// Compared with a reply's error name to tell a taken name, which can be resolved, from other
// refusals.
constexpr const char* COLLISION_ERROR = "org.freedesktop.Avahi.CollisionError";

// The daemon's numbers: any interface, the protocols, and the entry
// group's states.
constexpr int ANY_INTERFACE = -1;
constexpr int ANY_PROTOCOL = -1;
constexpr int IPV4 = 0;
constexpr int GROUP_REGISTERING = 1;
constexpr int GROUP_ESTABLISHED = 2;
constexpr int GROUP_COLLISION = 3;
constexpr int GROUP_FAILURE = 4;
// A result of the browsing client's own entry groups: this copy itself.
constexpr uint RESULT_OUR_OWN = 16;

// A daemon that has not answered by then is taken as refusing that call; a
// resolution over the network may take the daemon a few seconds itself.
constexpr int CALL_TIMEOUT_MILLISECONDS = 10000;
// A name that keeps colliding is given up after this many alternatives.
constexpr int COLLISION_LIMIT = 16;
// Signals held for browsers still being made, at most.
constexpr std::size_t HELD_LIMIT = 512;

// The system bus is tried only where it is known to be: the library would
// otherwise try to reach one at its default place each time.
bool SystemBusKnown() {
  if (!qEnvironmentVariableIsEmpty("DBUS_SYSTEM_BUS_ADDRESS")) {
    return true;
  }
  return QFileInfo::exists("/run/dbus/system_bus_socket") ||
         QFileInfo::exists("/var/run/dbus/system_bus_socket");
}

QDBusConnection SystemBus() {
  return QDBusConnection::systemBus();
}

// The key of a browser's item: interface, protocol, name, type and domain,
// the first five arguments of its signals.
QString ItemKey(const QList<QVariant>& arguments) {
  // The zero character keeps neighbouring parts from running together, so name "ab" with type "c"
  // differs from "a" with "bc". ItemNew and ItemRemove begin with the same five arguments, which
  // is why a removal finds the entry its arrival made.
  QStringList parts;
  for (int i = 0; i < 5 && i < arguments.size(); ++i) {
    parts << arguments.at(i).toString();
  }
  return parts.join(QChar(0));
}

std::vector<std::string> TxtStrings(const QVariant& argument) {
  std::vector<std::string> strings;
  for (const QByteArray& bytes : qdbus_cast<QList<QByteArray>>(argument)) {
    // The length is passed along, so a string with a zero byte inside is not cut short.
    strings.emplace_back(bytes.constData(), static_cast<std::size_t>(bytes.size()));
  }
  return strings;
}

QList<QByteArray> TxtBytes(const std::vector<std::string>& strings) {
  QList<QByteArray> list;
  for (const std::string& text : strings) {
    list << QByteArray(text.data(), static_cast<qsizetype>(text.size()));
  }
  return list;
}

bool SameAnnouncement(const ServiceAnnouncement& a, const ServiceAnnouncement& b) {
  return a.name == b.name && a.type == b.type && a.port == b.port && a.txt == b.txt;
}

std::string ProblemOf(const QDBusMessage& reply) {
  // The message text may be empty, and then the error's name stands in. A reply that is no error
  // but lacks its arguments can leave both empty.
  const QString text = reply.errorMessage().isEmpty() ? reply.errorName() : reply.errorMessage();
  return text.toStdString();
}

}  // namespace

AvahiClient& AvahiClient::Instance() {
  // Never deleted, so answers and signals cannot reach a destroyed client while the program shuts
  // down.
  static AvahiClient* client = new AvahiClient;
  return *client;
}

AvahiClient::AvahiClient() {
  // QtDBus can only marshal a list of byte arrays inside a QVariant once the type is registered.
  // AddService sends its TXT strings that way.
  qDBusRegisterMetaType<QList<QByteArray>>();
}

// Sends one method call and returns at once; done runs later with the reply. It also runs on a
// refusal or timeout, with an error message as the reply, so callers test the reply's type. Since
// done outlives the caller, it must capture by value and look up again whatever may have gone
// meanwhile.
template <typename Done>
void AvahiClient::Call(const QString& path, const char* interface, const char* method,
                       const QList<QVariant>& arguments, Done done) {
  QDBusMessage message = QDBusMessage::createMethodCall(SERVICE, path, interface, method);
  message.setArguments(arguments);
  auto* watcher =
      new QDBusPendingCallWatcher(SystemBus().asyncCall(message, CALL_TIMEOUT_MILLISECONDS), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [done](QDBusPendingCallWatcher* finished) {
            const QDBusMessage reply = finished->reply();
            finished->deleteLater();
            done(reply);
          });
}

bool AvahiClient::Connect() {
  if (busConnected_) {
    return true;
  }
  // The order matters: SystemBus() opens the connection on first use, so the cheap test has to
  // come before it. A failure is not remembered, and the next call tries again.
  if (!SystemBusKnown() || !SystemBus().isConnected()) {
    return false;
  }
  QDBusConnection bus = SystemBus();
  // The signals are matched before GetState is sent, so a daemon that starts or stops in between
  // is not missed.
  bus.connect(QString(), "/org/freedesktop/DBus", "org.freedesktop.DBus", "NameOwnerChanged",
              QStringList{SERVICE}, QString(), this,
              SLOT(NameOwnerChanged(QString, QString, QString)));
  // With service and path left empty, signals from any object with this interface arrive, so each
  // slot has to compare the message's path with its own.
  bus.connect(QString(), QString(), ENTRY_GROUP, "StateChanged", this,
              SLOT(EntryGroupStateChanged(QDBusMessage)));
  bus.connect(QString(), QString(), SERVICE_BROWSER, "ItemNew", this, SLOT(ItemNew(QDBusMessage)));
  bus.connect(QString(), QString(), SERVICE_BROWSER, "ItemRemove", this,
              SLOT(ItemRemove(QDBusMessage)));
  bus.connect(QString(), QString(), SERVICE_BROWSER, "Failure", this,
              SLOT(BrowserFailure(QDBusMessage)));
  busConnected_ = true;
  AskForDaemon();
  return true;
}

// Any answer to GetState means the daemon is there.
void AvahiClient::AskForDaemon() {
  Call(SERVER_PATH, SERVER, "GetState", {}, [this](const QDBusMessage& reply) {
    if (reply.type() == QDBusMessage::ReplyMessage) {
      DaemonCame();
    } else if (daemon_ == Daemon::Unknown) {
      DaemonGone();
    }
  });
}

void AvahiClient::DaemonCame() {
  // Both the GetState answer and NameOwnerChanged can report the same daemon; the second report
  // must not publish and browse again.
  if (daemon_ == Daemon::Present) {
    return;
  }
  // Set before Publish, which goes no further unless the daemon is present.
  daemon_ = Daemon::Present;
  Publish();
  for (auto& [handle, browser] : browsers_) {
    StartBrowser(handle, browser);
  }
}

// The daemon's objects went with it.
void AvahiClient::DaemonGone() {
  daemon_ = Daemon::Absent;
  group_.clear();
  if (wanted_) {
    // Answers still on their way belong to objects that no longer exist; the new number makes
    // their handlers drop them.
    ++announcementGeneration_;
    SetAnnouncement(ServiceState::NoDaemon);
  }
  for (auto& [handle, browser] : browsers_) {
    ++browser.generation;
    browser.path.clear();
    browser.found.clear();
    browser.order.clear();
    browser.resolving.clear();
    browser.state = ServiceState::NoDaemon;
    Tell(handle, browser);
  }
}

void AvahiClient::NameOwnerChanged(const QString& name, const QString&, const QString& newOwner) {
  if (name != SERVICE) {
    return;
  }
  if (newOwner.isEmpty()) {
    DaemonGone();
  } else {
    // Ownership can pass straight from one daemon to another. Marking the daemon absent first
    // keeps DaemonCame from returning early, so everything is made anew.
    daemon_ = Daemon::Absent;
    DaemonCame();
  }
}

bool AvahiClient::Announce(const ServiceAnnouncement& announcement) {
  const bool same = wanted_ && SameAnnouncement(*wanted_, announcement);
  wanted_ = announcement;
  if (!Connect()) {
    SetAnnouncement(ServiceState::NoBus);
    return false;
  }
  // Repeating an unchanged announcement leaves a live one alone, including a name altered after a
  // collision. After a failure it starts over with the wanted name and a fresh collision count.
  // True as the result means that the bus was reached; how the announcement fares is told through
  // SetAnnouncement.
  if (!same || announcement_ == ServiceState::Failed) {
    announcedName_ = QString::fromStdString(announcement.name);
    collisions_ = 0;
    Publish();
  }
  return true;
}

void AvahiClient::Withdraw() {
  // Cleared first, since Publish without a wanted announcement just frees the old group and
  // reports Off.
  wanted_.reset();
  if (busConnected_) {
    Publish();
  } else {
    SetAnnouncement(ServiceState::Off);
  }
}

ServiceState AvahiClient::Announcement(std::string* nameOrProblem) const {
  // The text depends on the state: the problem after a failure, otherwise the name as announced,
  // which may be an alternative the daemon proposed.
  if (nameOrProblem != nullptr) {
    *nameOrProblem =
        announcement_ == ServiceState::Failed ? announcementProblem_ : announcedName_.toStdString();
  }
  return announcement_;
}

void AvahiClient::WatchAnnouncement(HWND window, ULONG message) {
  announcementWatcher_ = window;
  announcementMessage_ = message;
}

void AvahiClient::SetAnnouncement(ServiceState state, const std::string& problem) {
  announcement_ = state;
  announcementProblem_ = problem;
  if (announcementWatcher_ != 0) {
    // The message carries no state. The window is expected to ask Announcement(), so several posts
    // in a row all lead to the latest state.
    WinPostMsg(announcementWatcher_, announcementMessage_, MPVOID, MPVOID);
  }
}

// Frees the group of the announcement before, then makes a new one for the
// announcement wanted now.
void AvahiClient::Publish() {
  // Raised before anything else, so every answer still pending for the previous announcement is
  // recognised as old, even when nothing new gets published.
  const unsigned generation = ++announcementGeneration_;
  if (!group_.isEmpty()) {
    Call(group_, ENTRY_GROUP, "Free", {}, [](const QDBusMessage&) {});
    group_.clear();
  }
  if (!wanted_) {
    SetAnnouncement(ServiceState::Off);
    return;
  }
  if (daemon_ != Daemon::Present) {
    // While the daemon is still unknown, the state is Starting, because the GetState answer will
    // lead to DaemonCame or DaemonGone.
    SetAnnouncement(daemon_ == Daemon::Absent ? ServiceState::NoDaemon : ServiceState::Starting);
    return;
  }
  SetAnnouncement(ServiceState::Starting);
  Call(SERVER_PATH, SERVER, "EntryGroupNew", {}, [this, generation](const QDBusMessage& reply) {
    if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
      if (generation == announcementGeneration_) {
        SetAnnouncement(ServiceState::Failed, ProblemOf(reply));
      }
      return;
    }
    const QString path = qdbus_cast<QDBusObjectPath>(reply.arguments().at(0)).path();
    if (generation != announcementGeneration_) {
      // The daemon made this group for an announcement since replaced or withdrawn. No member
      // refers to it, so it has to be freed here or it would stay in the daemon.
      Call(path, ENTRY_GROUP, "Free", {}, [](const QDBusMessage&) {});
      return;
    }
    // Stored before the service is added and committed, since EntryGroupStateChanged ignores
    // signals until group_ holds their path.
    group_ = path;
    AddService(path, generation);
  });
}

void AvahiClient::AddService(const QString& group, unsigned generation) {
  // The types matter as much as the order, since D-Bus matches a call by its signature: hence 0u
  // and the explicit quint16. The empty strings leave domain and host to the daemon. wanted_ is
  // set here, because the caller has just checked that the generation is current.
  const QList<QVariant> arguments = {ANY_INTERFACE,
                                     ANY_PROTOCOL,
                                     0u,
                                     announcedName_,
                                     QString::fromStdString(wanted_->type),
                                     QString(),
                                     QString(),
                                     QVariant::fromValue<quint16>(wanted_->port),
                                     QVariant::fromValue(TxtBytes(wanted_->txt))};
  Call(group, ENTRY_GROUP, "AddService", arguments,
       [this, group, generation](const QDBusMessage& reply) {
         if (generation != announcementGeneration_) {
           return;
         }
         if (reply.type() != QDBusMessage::ReplyMessage) {
           if (reply.errorName() == COLLISION_ERROR) {
             ResolveCollision();
           } else {
             SetAnnouncement(ServiceState::Failed, ProblemOf(reply));
           }
           return;
         }
         // Success is not reported here: a commit only starts the registration, and Running is set
         // when the group's state signal says established.
         Call(group, ENTRY_GROUP, "Commit", {}, [this, generation](const QDBusMessage& committed) {
           if (generation == announcementGeneration_ &&
               committed.type() != QDBusMessage::ReplyMessage) {
             SetAnnouncement(ServiceState::Failed, ProblemOf(committed));
           }
         });
       });
}

// Another service has the name: the daemon proposes the next one.
void AvahiClient::ResolveCollision() {
  // Counts across the attempts for one announcement, because Publish does not reset it. Sixteen
  // collisions each ask for another name, and the seventeenth gives up.
  if (++collisions_ > COLLISION_LIMIT) {
    SetAnnouncement(ServiceState::Failed, "the name is taken on the network");
    return;
  }
  // The number is not raised here. If a group reports its collision twice, both requests carry the
  // same number; the first answer calls Publish, which raises it, and the second answer is
  // dropped.
  const unsigned generation = announcementGeneration_;
  Call(SERVER_PATH, SERVER, "GetAlternativeServiceName", {announcedName_},
       [this, generation](const QDBusMessage& reply) {
         if (generation != announcementGeneration_) {
           return;
         }
         if (reply.type() != QDBusMessage::ReplyMessage || reply.arguments().isEmpty()) {
           SetAnnouncement(ServiceState::Failed, ProblemOf(reply));
           return;
         }
         // The alternative replaces the name it was derived from, so another collision asks for
         // the one after it instead of getting the same proposal again.
         announcedName_ = reply.arguments().at(0).toString();
         Publish();
       });
}

void AvahiClient::EntryGroupStateChanged(const QDBusMessage& message) {
  // Signals of groups already freed or owned by other programs end here.
  if (group_.isEmpty() || message.path() != group_ || message.arguments().isEmpty()) {
    return;
  }
  switch (message.arguments().at(0).toInt()) {
    case GROUP_REGISTERING:
      SetAnnouncement(ServiceState::Starting);
      break;
    case GROUP_ESTABLISHED:
      SetAnnouncement(ServiceState::Running);
      break;
    case GROUP_COLLISION:
      ResolveCollision();
      break;
    case GROUP_FAILURE:
      // value(1) gives an empty QVariant when the signal has no second argument, so a missing text
      // becomes an empty problem.
      SetAnnouncement(ServiceState::Failed, message.arguments().value(1).toString().toStdString());
      break;
    default:
      break;
  }
}

// Registers the browser before trying the bus, so it has a handle and a state even on failure.
// Without a bus, or with the daemon still unknown, it stays listed and DaemonCame starts it later.
// The results are not returned: each change posts the handle to the window, which then calls
// Browse.
HBROWSE AvahiClient::StartBrowse(HWND window, ULONG message, const QString& type) {
  const HBROWSE handle = nextBrowse_++;
  Browser& browser = browsers_[handle];
  browser.window = window;
  browser.message = message;
  browser.type = type;
  if (!Connect()) {
    browser.state = ServiceState::NoBus;
  } else if (daemon_ == Daemon::Present) {
    StartBrowser(handle, browser);
  } else if (daemon_ == Daemon::Absent) {
    browser.state = ServiceState::NoDaemon;
  }
  Tell(handle, browser);
  return handle;
}

bool AvahiClient::StopBrowse(HBROWSE handle) {
  const auto found = browsers_.find(handle);
  if (found == browsers_.end()) {
    return false;
  }
  // An empty path means the daemon's object does not exist or is still being made. In the latter
  // case the answer no longer finds the handle and frees the object itself.
  if (!found->second.path.isEmpty()) {
    Call(found->second.path, SERVICE_BROWSER, "Free", {}, [](const QDBusMessage&) {});
  }
  browsers_.erase(found);
  return true;
}

ServiceState AvahiClient::Browse(HBROWSE handle, std::vector<FoundService>* found,
                                 std::string* problem) const {
  const auto it = browsers_.find(handle);
  if (it == browsers_.end()) {
    // For an unknown handle the output arguments are left as they were.
    return ServiceState::Off;
  }
  const Browser& browser = it->second;
  if (found != nullptr) {
    found->clear();
    for (const QString& key : browser.order) {
      // at() relies on order and found holding the same keys, which is why Found and ItemRemove
      // change both together.
      found->push_back(browser.found.at(key));
    }
  }
  if (problem != nullptr) {
    *problem = browser.problem;
  }
  return browser.state;
}

void AvahiClient::StartBrowser(HBROWSE handle, Browser& browser) {
  const unsigned generation = ++browser.generation;
  browser.path.clear();
  browser.found.clear();
  browser.order.clear();
  browser.resolving.clear();
  browser.state = ServiceState::Starting;
  // The daemon may send a new browser's first signals before the answer that names its path. While
  // this count is above zero, Hold keeps signals whose path is not recognised.
  ++browsersStarting_;
  const QList<QVariant> arguments = {ANY_INTERFACE, IPV4, browser.type, QString(), 0u};
  Call(SERVER_PATH, SERVER, "ServiceBrowserNew", arguments,
       [this, handle, generation](const QDBusMessage& reply) {
         // Lowered before any test, so failed, timed out and outdated answers count as well.
         // Otherwise the count would never return to zero and held signals would pile up to the
         // limit.
         --browsersStarting_;
         const bool made =
             reply.type() == QDBusMessage::ReplyMessage && !reply.arguments().isEmpty();
         const QString path =
             made ? qdbus_cast<QDBusObjectPath>(reply.arguments().at(0)).path() : QString();
         const auto it = browsers_.find(handle);
         // Stopped or restarted meanwhile: the object just made has no owner and is freed.
         if (it == browsers_.end() || it->second.generation != generation) {
           if (made) {
             Call(path, SERVICE_BROWSER, "Free", {}, [](const QDBusMessage&) {});
           }
         } else if (!made) {
           it->second.state = ServiceState::Failed;
           it->second.problem = ProblemOf(reply);
           Tell(handle, it->second);
         } else {
           // The path must be set before Replay, whose handlers find the browser by it.
           it->second.path = path;
           it->second.state = ServiceState::Running;
           Tell(handle, it->second);
           Replay(path);
         }
         // No browser is waiting for its path any more, so whatever is still held belongs to none
         // of them.
         if (browsersStarting_ == 0) {
           held_.clear();
         }
       });
}

void AvahiClient::Tell(HBROWSE handle, const Browser& browser) const {
  WinPostMsg(browser.window, browser.message, MPFROMLONG(handle), MPVOID);
}

AvahiClient::Browser* AvahiClient::BrowserOf(const QString& path, HBROWSE* handle) {
  for (auto& [key, browser] : browsers_) {
    // Browsers still being made have an empty path and are passed over. The handle is written only
    // on a match.
    if (!browser.path.isEmpty() && browser.path == path) {
      *handle = key;
      return &browser;
    }
  }
  return nullptr;
}

bool AvahiClient::Hold(const QDBusMessage& message) {
  // With no browser being made, an unrecognised signal cannot belong to one of ours and is
  // dropped, as are those beyond the limit.
  if (browsersStarting_ == 0 || held_.size() >= HELD_LIMIT) {
    return false;
  }
  held_.push_back(message);
  return true;
}

void AvahiClient::Replay(const QString& path) {
  std::vector<QDBusMessage> mine;
  // Moves this path's signals to the back without changing their order, so that a removal is still
  // replayed after its arrival. With signals A1, B1, A2 held and path A, the list becomes B1, A1,
  // A2; the last two are taken out and B1 stays for its own browser.
  const auto kept = std::stable_partition(held_.begin(), held_.end(),
                                          [&](const QDBusMessage& m) { return m.path() != path; });
  mine.assign(kept, held_.end());
  held_.erase(kept, held_.end());
  for (const QDBusMessage& message : mine) {
    if (message.member() == "ItemNew") {
      ItemNew(message);
    } else if (message.member() == "ItemRemove") {
      ItemRemove(message);
    } else if (message.member() == "Failure") {
      BrowserFailure(message);
    }
  }
}

void AvahiClient::ItemNew(const QDBusMessage& message) {
  HBROWSE handle = 0;
  Browser* browser = BrowserOf(message.path(), &handle);
  const QList<QVariant> arguments = message.arguments();
  if (browser == nullptr) {
    // The path may belong to a browser whose answer has not come yet; Replay then delivers the
    // signal again.
    Hold(message);
    return;
  }
  if (arguments.size() < 6 || (arguments.at(5).toUInt() & RESULT_OUR_OWN) != 0) {
    return;
  }
  const QString key = ItemKey(arguments);
  // Items being resolved count too, since each may become an entry; otherwise a burst of signals
  // could pass the limit before the first answer. An item already found is let through, because
  // resolving it again only refreshes its entry.
  if (browser->found.size() + browser->resolving.size() >= SERVICE_BROWSE_LIMIT &&
      browser->found.count(key) == 0) {
    return;
  }
  // This mark is what lets Found accept the answer. ItemRemove erases it, so a service that
  // vanishes while being resolved does not appear afterwards.
  browser->resolving.insert(key);
  const unsigned generation = browser->generation;
  const QList<QVariant> resolve = {arguments.at(0),
                                   arguments.at(1),
                                   arguments.at(2),
                                   arguments.at(3),
                                   arguments.at(4),
                                   IPV4,
                                   0u};
  Call(SERVER_PATH, SERVER, "ResolveService", resolve,
       [this, handle, generation, key](const QDBusMessage& reply) {
         Found(handle, generation, key, reply);
       });
}

void AvahiClient::Found(HBROWSE handle, unsigned generation, const QString& key,
                        const QDBusMessage& reply) {
  const auto it = browsers_.find(handle);
  // The last condition also takes the mark away, so a failed resolution below no longer counts
  // towards the limit. An entry found earlier is kept in that case.
  if (it == browsers_.end() || it->second.generation != generation ||
      it->second.resolving.erase(key) == 0) {
    return;
  }
  const QList<QVariant> values = reply.arguments();
  // The highest position read below is 9, so ten values are needed.
  if (reply.type() != QDBusMessage::ReplyMessage || values.size() < 10) {
    return;
  }
  Browser& browser = it->second;
  FoundService service;
  service.name = values.at(2).toString().toStdString();
  service.hostName = values.at(5).toString().toStdString();
  service.address = values.at(7).toString().toStdString();
  service.port = static_cast<USHORT>(values.at(8).toUInt());
  service.txt = TxtStrings(values.at(9));
  // A service resolved again keeps its place in the list and only its details are replaced.
  if (browser.found.count(key) == 0) {
    browser.order.push_back(key);
  }
  browser.found[key] = std::move(service);
  Tell(handle, browser);
}

void AvahiClient::ItemRemove(const QDBusMessage& message) {
  HBROWSE handle = 0;
  Browser* browser = BrowserOf(message.path(), &handle);
  if (browser == nullptr) {
    Hold(message);
    return;
  }
  const QString key = ItemKey(message.arguments());
  browser->resolving.erase(key);
  // The window is told only when a listed entry goes; an item still being resolved was never
  // shown.
  if (browser->found.erase(key) > 0) {
    browser->order.erase(std::remove(browser->order.begin(), browser->order.end(), key),
                         browser->order.end());
    Tell(handle, *browser);
  }
}

void AvahiClient::BrowserFailure(const QDBusMessage& message) {
  HBROWSE handle = 0;
  Browser* browser = BrowserOf(message.path(), &handle);
  if (browser == nullptr) {
    Hold(message);
    return;
  }
  // The path and the services found so far are kept, so Browse still lists them and StopBrowse can
  // free the daemon's object.
  browser->state = ServiceState::Failed;
  browser->problem = message.arguments().value(0).toString().toStdString();
  Tell(handle, *browser);
}

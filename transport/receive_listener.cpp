// The receive listener: every connection read at once beside the others,
// each with its own deadlines, and answered when its read has ended (and
// its peer's name is known, or has been waited for long enough).
#include "transport/receive_listener.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cassert>
#include <cerrno>
#include <chrono>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

#include "platform/dos/doscalls.h"
#include "settings/debug_log.h"
#include "settings/note_log.h"
#include "settings/settings.h"
#include "transport/connection_order.h"
#include "transport/note_answerer.h"
#include "transport/reverse_lookup.h"
#include "transport/socket_table.h"
#include "transport/status.h"
#include "transport/transport_deadlines.h"
#include "transport/transport_object.h"
#include "transport/wire.h"

namespace {

using Clock = std::chrono::steady_clock;

// Connections that arrive together wait here until they are accepted; the
// listener accepts at once, so this only has to cover a burst.
constexpr int LISTEN_BACKLOG = SOMAXCONN;
// When no descriptor is left for a new connection (and none can be freed),
// accepting rests this long rather than spin on the waiting connection.
constexpr auto ACCEPT_REST = std::chrono::milliseconds(50);
// What is read off, at most, of the bytes an answered peer still sends, and
// for how long, so that the close does not reset the connection before the
// peer has read its answer.
constexpr std::size_t DRAIN_LIMIT = 65536;
constexpr auto DRAIN_TIME = std::chrono::milliseconds(1000);
// Accepted per wake-up at most. Under load the next connection is usually
// waiting already, and taking it at once saves a wait; the bound keeps a
// flood of connections from holding up the reads of those accepted before
// (each accepted note that is all there is answered on the spot).
constexpr int ACCEPTS_AT_ONCE = 16;
constexpr int EVENTS_AT_ONCE = 64;

// The epoll tags of the descriptors that are not connections.
constexpr std::uint64_t LISTENING_TAG = ~std::uint64_t{0};
constexpr std::uint64_t STOP_TAG = LISTENING_TAG - 1;
constexpr std::uint64_t WAKE_TAG = LISTENING_TAG - 2;

struct Listener {
  StatusTarget target;
  ULONG port = 0;
  int socket = -1;
};

struct Connection {
  int socket = -1;
  ULONG peer = 0;
  Clock::time_point lastActive;
  Clock::time_point end;  // Total deadline of a read; the end of a drain.
  std::chrono::milliseconds idle{0};
  bool draining = false;
  bool watched = false;  // In the epoll set (armed or not).
  std::size_t drained = 0;
  std::string bytes;
};

// A read that has ended and waits for its peer's name.
struct AwaitingName {
  FinishedRead read;
  Clock::time_point deadline;
};

class Reactor {
 public:
  // handler deals with each read as it ends; it outlives the reactor.
  Reactor(Transport& transport, int listening, FinishedReadHandler& handler);
  ~Reactor();
  Reactor(const Reactor&) = delete;
  Reactor& operator=(const Reactor&) = delete;
  // Whether its descriptors could be made.
  bool Ready() const { return epoll_ >= 0 && wake_ >= 0; }
  // Serves until the transport stops, or until waiting itself fails.
  void Run();

 private:
  void Watch(int descriptor, std::uint64_t tag);
  void Arm(Connection& connection);
  void AcceptSome();
  bool EvictIdlest();
  void Add(int socket, ULONG peer);
  void Read(Connection& connection);
  void Drain(Connection& connection);
  void Finish(Connection& connection, long count, bool timedOut = false);
  void End(FinishedRead read);
  void Settle(const FinishedRead& read);
  void StartDrain(int socket);
  void CloseConnection(int socket);
  void Forget(int socket);
  void HandAwaited(Clock::time_point now);
  void ExpireDue(Clock::time_point now);
  Clock::time_point Deadline(const Connection& connection) const;
  int WaitMilliseconds(Clock::time_point now) const;

  int listening_;
  int epoll_ = -1;
  int wake_ = -1;
  bool accepting_ = true;
  Clock::time_point acceptResumes_;
  std::unordered_map<int, Connection> connections_;
  ConnectionOrder order_;  // Of connections_, by silence and by deadline.
  std::deque<AwaitingName> awaiting_;
  Transport& transport_;
  FinishedReadHandler& handler_;
};

// One recv that does not block; 0 when the peer has closed, -1 with errno
// EAGAIN when nothing is there.
long ReceiveSome(int socket, char* buffer, std::size_t room) {
  ssize_t count;
  do {
    count = recv(socket, buffer, room, MSG_DONTWAIT);
  } while (count < 0 && errno == EINTR);
  return static_cast<long>(count);
}

FinishedRead MakeFinishedRead(int socket, ULONG peer, long count, std::string_view bytes) {
  FinishedRead read;
  read.socket = socket;
  read.peerAddress = peer;
  read.count = count;
  read.bytes.assign(bytes);
  read.mayHaveMore = count == static_cast<long>(RECEIVE_CAPACITY);
  return read;
}

// The host's id for the binding debug line: its first IPv4 address other
// than loopback, 0 when it has none. Read from the interfaces rather than
// through gethostid, which may resolve the host's own name over the
// network.
ULONG LocalHostId() {
  ifaddrs* interfaces = nullptr;
  if (getifaddrs(&interfaces) != 0) {
    return 0;
  }
  ULONG id = 0;
  for (const ifaddrs* entry = interfaces; entry != nullptr && id == 0; entry = entry->ifa_next) {
    if (entry->ifa_addr != nullptr && entry->ifa_addr->sa_family == AF_INET &&
        (entry->ifa_flags & IFF_LOOPBACK) == 0) {
      id = reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr;
    }
  }
  freeifaddrs(interfaces);
  return id;
}

// Creates, binds and opens the listening socket; false after reporting a
// failure.
bool SetUp(Listener& listener) {
  listener.socket = socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  if (listener.socket < 0) {
    WriteDebugLineF("Socket RC=%d", listener.socket);
    UserStatus(listener.target, ST_NO_LISTEN_SOCKET, static_cast<ULONG>(listener.socket));
    return false;
  }
  WriteDebugLineF("Receive Socket handle = %d", listener.socket);
  // Without this, connections this copy closed first (every one it serves)
  // would keep the port from being bound again for a minute after a
  // restart. It never lets two listeners share a port.
  int reuse = 1;
  setsockopt(listener.socket, SOL_SOCKET, SO_REUSEADDR, &reuse, sizeof reuse);
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_port = htons(static_cast<uint16_t>(listener.port));
  local.sin_addr.s_addr = INADDR_ANY;
  WriteDebugLineF("Binding <%d> Socket %d [%x] to addr [%x]", listener.socket,
                  static_cast<int>(listener.port), static_cast<unsigned>(local.sin_port),
                  static_cast<unsigned>(LocalHostId()));
  int result = bind(listener.socket, reinterpret_cast<const sockaddr*>(&local), sizeof local);
  if (result != 0) {
    WriteDebugLineF("Bind RC=%d LastError=%d", result, errno);
    UserStatus(listener.target, ST_BIND_FAILED, static_cast<ULONG>(result));
    close(listener.socket);
    return false;
  }
  result = listen(listener.socket, LISTEN_BACKLOG);
  if (result != 0) {
    WriteDebugLineF("Listen RC=%d LastError=%d", result, errno);
    UserStatus(listener.target, ST_LISTEN_FAILED, static_cast<ULONG>(result));
    close(listener.socket);
    return false;
  }
  return true;
}

Reactor::Reactor(Transport& transport, int listening, FinishedReadHandler& handler)
    : listening_(listening),
      epoll_(epoll_create1(EPOLL_CLOEXEC)),
      wake_(eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK)),
      transport_(transport),
      handler_(handler) {
  Watch(listening_, LISTENING_TAG);
  Watch(transport_.StopDescriptor(), STOP_TAG);
  Watch(wake_, WAKE_TAG);
  transport_.Lookups().Watch(wake_);
}

// At the stop, what is still being read or waits for a name is closed
// unanswered.
Reactor::~Reactor() {
  transport_.Lookups().Unwatch(wake_);
  for (auto& [socket, connection] : connections_) {
    close(socket);
  }
  for (AwaitingName& waiting : awaiting_) {
    close(waiting.read.socket);
  }
  close(wake_);
  close(epoll_);
}

void Reactor::Watch(int descriptor, std::uint64_t tag) {
  epoll_event event{};
  event.events = EPOLLIN;
  event.data.u64 = tag;
  epoll_ctl(epoll_, EPOLL_CTL_ADD, descriptor, &event);
}

// A connection is watched for one event at a time, from the first read
// that finds nothing, and armed again while it is read: a read that ends
// leaves its socket unwatched without a call, and its close takes it out of
// the set.
void Reactor::Arm(Connection& connection) {
  epoll_event event{};
  event.events = EPOLLIN | EPOLLONESHOT;
  event.data.u64 = static_cast<std::uint64_t>(connection.socket);
  int operation = connection.watched ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
  if (epoll_ctl(epoll_, operation, connection.socket, &event) != 0 &&
      (errno == EEXIST || errno == ENOENT)) {
    operation = errno == EEXIST ? EPOLL_CTL_MOD : EPOLL_CTL_ADD;
    epoll_ctl(epoll_, operation, connection.socket, &event);
  }
  connection.watched = true;
}

void Reactor::Run() {
  epoll_event events[EVENTS_AT_ONCE];
  while (!transport_.Stopping()) {
    const int ready = epoll_wait(epoll_, events, EVENTS_AT_ONCE, WaitMilliseconds(Clock::now()));
    if (ready < 0 && errno != EINTR) {
      WriteDebugLineF("Receive: waiting for connections failed, LastError=%d", errno);
      return;
    }
    // The notes answered in this turn share one open of the note log; it
    // is closed before the next wait.
    const NoteLogBurst burst;
    for (int index = 0; index < ready; ++index) {
      const std::uint64_t tag = events[index].data.u64;
      if (tag == LISTENING_TAG) {
        AcceptSome();
      } else if (tag == WAKE_TAG) {
        eventfd_t ignored;  // A lookup has finished; the awaited reads are looked at below.
        eventfd_read(wake_, &ignored);
      } else if (tag != STOP_TAG) {
        auto found = connections_.find(static_cast<int>(tag));
        if (found != connections_.end()) {
          found->second.draining ? Drain(found->second) : Read(found->second);
        }
      }
    }
    const Clock::time_point now = Clock::now();
    if (!accepting_ && now >= acceptResumes_) {
      accepting_ = true;
      Watch(listening_, LISTENING_TAG);
    }
    ExpireDue(now);
    HandAwaited(now);
  }
}

void Reactor::AcceptSome() {
  for (int accepted = 0; accepted < ACCEPTS_AT_ONCE; ++accepted) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    const int socket = accept4(listening_, reinterpret_cast<sockaddr*>(&peer), &length,
                               SOCK_NONBLOCK | SOCK_CLOEXEC);
    if (socket >= 0) {
      if (connections_.size() >= LISTENER_CONNECTIONS_AT_ONCE) {
        EvictIdlest();
      }
      Add(socket, peer.sin_addr.s_addr);
      continue;
    }
    if (errno == EINTR || errno == ECONNABORTED) {
      continue;
    }
    const bool outOfDescriptors = errno == EMFILE || errno == ENFILE;
    if (outOfDescriptors && EvictIdlest()) {
      continue;
    }
    if (errno != EAGAIN && errno != EWOULDBLOCK) {
      accepting_ = false;
      acceptResumes_ = Clock::now() + ACCEPT_REST;
      epoll_ctl(epoll_, EPOLL_CTL_DEL, listening_, nullptr);
    }
    return;
  }
}

// Closes the connection whose peer has been silent longest, a read before a
// drain; false when there is none.
bool Reactor::EvictIdlest() {
  const int idlest = order_.Idlest();
  if (idlest < 0) {
    return false;
  }
  CloseConnection(idlest);
  return true;
}

void Reactor::Add(int socket, ULONG peer) {
  if (SettingIsOn(SET_REVERSE_LOOKUP)) {
    transport_.Lookups().Begin(peer);
  }
  // A sender writes its message right after connecting, so the whole note
  // is often here already; it is then answered without being watched.
  char first[RECEIVE_CAPACITY];
  const long count = ReceiveSome(socket, first, sizeof first);
  const bool nothingYet = count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK);
  const std::string_view bytes(first, count > 0 ? static_cast<std::size_t>(count) : 0);
  if (!nothingYet &&
      (count <= 0 || bytes.size() == RECEIVE_CAPACITY || NoteMessageComplete(bytes))) {
    End(MakeFinishedRead(socket, peer, count, bytes));
    return;
  }
  const TransportDeadlines deadlines = transport_.Deadlines();
  const Clock::time_point now = Clock::now();
  Connection& connection = connections_[socket];
  connection.socket = socket;
  connection.peer = peer;
  connection.lastActive = now;
  connection.end = now + std::chrono::milliseconds(deadlines.listenerTotalMs);
  connection.idle = std::chrono::milliseconds(deadlines.listenerIdleMs);
  connection.bytes.assign(bytes);
  order_.Add(socket, ConnectionOrder::Kind::Read, Deadline(connection));
  Arm(connection);
}

void Reactor::Read(Connection& connection) {
  for (;;) {
    const std::size_t had = connection.bytes.size();
    char chunk[RECEIVE_CAPACITY];
    const long count = ReceiveSome(connection.socket, chunk, RECEIVE_CAPACITY - had);
    if (count > 0) {
      connection.bytes.append(chunk, static_cast<std::size_t>(count));
      connection.lastActive = Clock::now();
      if (connection.bytes.size() == RECEIVE_CAPACITY || NoteMessageComplete(connection.bytes)) {
        Finish(connection, static_cast<long>(connection.bytes.size()));
        return;
      }
      order_.Touch(connection.socket, Deadline(connection));
    } else if (count == 0) {
      Finish(connection, static_cast<long>(had));  // The peer closed: what came is the note.
      return;
    } else {
      if (errno == EAGAIN || errno == EWOULDBLOCK) {
        Arm(connection);
      } else {
        Finish(connection, -1);
      }
      return;
    }
  }
}

void Reactor::Drain(Connection& connection) {
  char discard[4096];
  for (;;) {
    const ssize_t count = recv(connection.socket, discard, sizeof discard, MSG_DONTWAIT);
    if (count > 0) {
      connection.drained += static_cast<std::size_t>(count);
      if (connection.drained < DRAIN_LIMIT) {
        continue;
      }
    } else if (count < 0 && errno == EINTR) {
      continue;
    } else if (count < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
      Arm(connection);
      return;
    }
    CloseConnection(connection.socket);
    return;
  }
}

void Reactor::Finish(Connection& connection, long count, bool timedOut) {
  FinishedRead read = MakeFinishedRead(connection.socket, connection.peer, count, {});
  read.timedOut = timedOut;
  if (count > 0) {
    read.bytes = std::move(connection.bytes);
  }
  Forget(read.socket);
  End(std::move(read));
}

// Ends a read: the connection is answered at once, or once its peer's name
// is known.
void Reactor::End(FinishedRead read) {
  std::optional<Clock::time_point> lookup;
  if (read.count >= 0 && SettingIsOn(SET_REVERSE_LOOKUP)) {
    lookup = transport_.Lookups().Begin(read.peerAddress);
  }
  if (lookup) {
    const TransportDeadlines deadlines = transport_.Deadlines();
    const auto bound =
        std::chrono::milliseconds(std::min(deadlines.reverseLookupMs, deadlines.answerNameWaitMs));
    awaiting_.push_back(AwaitingName{std::move(read), *lookup + bound});
  } else {
    Settle(read);
  }
}

void Reactor::Settle(const FinishedRead& read) {
  if (handler_.Handle(read) == FinishedReadHandler::Then::Drain) {
    StartDrain(read.socket);
  } else {
    close(read.socket);
  }
}

void Reactor::CloseConnection(int socket) {
  close(socket);
  Forget(socket);
}

void Reactor::Forget(int socket) {
  order_.Remove(socket);
  connections_.erase(socket);
}

void Reactor::StartDrain(int socket) {
  const Clock::time_point now = Clock::now();
  Connection& connection = connections_[socket];
  connection.socket = socket;
  connection.lastActive = now;
  connection.end = now + DRAIN_TIME;
  connection.draining = true;
  order_.Add(socket, ConnectionOrder::Kind::Drain, connection.end);
  Drain(connection);
}

void Reactor::HandAwaited(Clock::time_point now) {
  for (auto waiting = awaiting_.begin(); waiting != awaiting_.end();) {
    std::string ignored;
    if (now >= waiting->deadline ||
        transport_.Lookups().Known(waiting->read.peerAddress, &ignored) != HostNameState::Pending) {
      const FinishedRead read = std::move(waiting->read);
      waiting = awaiting_.erase(waiting);
      Settle(read);
    } else {
      ++waiting;
    }
  }
}

Clock::time_point Reactor::Deadline(const Connection& connection) const {
  return connection.draining ? connection.end
                             : std::min(connection.end, connection.lastActive + connection.idle);
}

// Ends the reads and drains whose deadline has passed, the earliest
// first. A read that got some bytes ends with them; one that got none ends
// as failed. Each leaves the order as it ends; a read answered here may
// come back as a drain, with a deadline still to come.
void Reactor::ExpireDue(Clock::time_point now) {
  for (int socket; (socket = order_.FirstDue(now)) >= 0;) {
    auto found = connections_.find(socket);
    assert(found != connections_.end());
    Connection& connection = found->second;
    if (connection.draining) {
      CloseConnection(socket);
    } else {
      Finish(connection, connection.bytes.empty() ? -1 : static_cast<long>(connection.bytes.size()),
             true);
    }
  }
}

int Reactor::WaitMilliseconds(Clock::time_point now) const {
  Clock::time_point next = order_.Earliest();
  for (const AwaitingName& waiting : awaiting_) {
    next = std::min(next, waiting.deadline);
  }
  if (!accepting_) {
    next = std::min(next, acceptResumes_);
  }
  if (next == Clock::time_point::max()) {
    return -1;
  }
  // Rounded up, so that the wake-up does not come a moment too early.
  const auto left = std::chrono::ceil<std::chrono::milliseconds>(next - now).count();
  return static_cast<int>(std::clamp<long long>(left, 0, 60000));
}

}  // namespace

void RecvThread(Transport& transport, int slotIndex) {
  SocketSlot& slot = transport.Slot(slotIndex);
  Listener listener;
  listener.target.transport = &transport;
  listener.target.mainWindow = slot.window.load();
  listener.target.requestWindow = listener.target.mainWindow;
  listener.port = slot.port.load();
  WriteDebugLineF("Starting Recv Thread! Socket [%ld]", static_cast<long>(listener.port));
  UserStatus(listener.target, ST_RECV_STARTING, listener.port);
  if (!SetUp(listener)) {
    return;
  }
  // From here the socket belongs to the slot: Transport::Stop closes it once
  // this thread has ended, so it is never closed while the stop may
  // still use its number. A stop that began before the socket was stored
  // is seen by the check in the loop.
  slot.listenSocket.store(listener.socket);
  NoteAnswerer answerer(transport, listener.target);
  Reactor reactor(transport, listener.socket, answerer);
  if (!reactor.Ready()) {
    WriteDebugLineF("Listen RC=%d LastError=%d", -1, errno);
    UserStatus(listener.target, ST_LISTEN_FAILED, static_cast<ULONG>(-1));
    return;
  }
  UserStatus(listener.target, ST_RECV_READY, listener.port);
  reactor.Run();
}

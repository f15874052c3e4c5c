// The receive listener: one connection at a time, each read with a
// deadline, answered, and its note handed to the slot's window.
#include "transport/receive_listener.h"

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos/doscalls.h"
#include "settings/debug_log.h"
#include "settings/settings.h"
#include "transport/note_record.h"
#include "transport/post.h"
#include "transport/socket_table.h"
#include "transport/socket_wait.h"
#include "transport/status.h"
#include "transport/transport_deadlines.h"
#include "transport/user_messages.h"
#include "transport/wire.h"

namespace {

constexpr int LISTEN_BACKLOG = 5;
// A failed accept (out of descriptors, say) is retried after this pause, so
// that a lasting failure does not spin the thread.
constexpr int ACCEPT_RETRY_MS = 50;
// What is read, at most, of the bytes a peer sends beyond the buffer, and
// for how long, so that the close does not reset the connection before the
// peer has read its answer.
constexpr std::size_t DRAIN_LIMIT = 65536;
constexpr int DRAIN_MS = 1000;

struct Listener {
  StatusTarget target;
  ULONG port = 0;
  int socket = -1;
  ULONG sequence = 1;
};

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

AnswerSettings CurrentAnswerSettings() {
  AnswerSettings settings;
  settings.autoReply = SettingIsOn(SET_AUTO_REPLY);
  if (settings.autoReply) {
    settings.autoText = SettingValue(SET_AUTO_TEXT);
    settings.autoName = SettingIsOn(SET_AUTO_NAME);
    settings.autoVersion = SettingIsOn(SET_AUTO_VERSION);
    settings.autoTime = SettingIsOn(SET_AUTO_TIME);
    settings.myName = SettingValue(SET_MY_NAME);
    settings.versionText = VersionTextValue();
    DATETIME now;
    DosGetDateTime(&now);
    settings.hour = now.hours;
    settings.minute = now.minutes;
    settings.second = now.seconds;
  }
  return settings;
}

// Creates, binds and opens the listening socket; false after reporting a
// failure.
bool SetUp(Listener& listener) {
  listener.socket = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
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

// Waits for the next connection; -1 when the transport stops, which shuts
// the listening socket down and so ends a waiting accept.
int NextConnection(const Listener& listener, ULONG* peerAddress) {
  while (!TransportStopping()) {
    sockaddr_in peer{};
    socklen_t length = sizeof peer;
    int connection =
        accept4(listener.socket, reinterpret_cast<sockaddr*>(&peer), &length, SOCK_CLOEXEC);
    if (connection >= 0) {
      *peerAddress = peer.sin_addr.s_addr;
      return connection;
    }
    if (errno != EINTR && errno != ECONNABORTED && !TransportStopping()) {
      pollfd stop = {TransportStopDescriptor(), POLLIN, 0};
      poll(&stop, 1, ACCEPT_RETRY_MS);
    }
  }
  return -1;
}

// Closes a connection. When the read stopped at the buffer's end the peer
// may still be sending; closing over unread bytes would reset the
// connection and could destroy the answer before the peer reads it, so the
// answer is ended with a half-close and the rest is read off first, for a
// short while at most.
void CloseConnection(int connection, bool mayHaveMore) {
  if (mayHaveMore) {
    shutdown(connection, SHUT_WR);
    DrainWithin(connection, DRAIN_LIMIT, DRAIN_MS);
  }
  close(connection);
}

void Serve(Listener& listener, int connection, ULONG peerAddress) {
  WriteDebugLineF("Address = %x", static_cast<unsigned>(peerAddress));
  char received[RECEIVE_CAPACITY + 1] = {};
  TransportDeadlines deadlines = CurrentTransportDeadlines();
  long count = ReadNoteWithin(connection, received, RECEIVE_CAPACITY, deadlines.listenerIdleMs,
                              deadlines.listenerTotalMs);
  WriteDebugLineF("Receive Len=%d", static_cast<int>(count));
  if (count < 0) {
    close(connection);
    return;
  }
  WriteDebugLine(received);
  ULONG size = static_cast<ULONG>(count) + RECEIVED_NOTE_EXTRA;
  auto* record = static_cast<NoteRecord*>(SubHeapAlloc(MessageHeap(), size));
  if (record == nullptr) {
    WriteDebugLine("Receive: no room for the note, not answered");
    close(connection);
    return;
  }
  std::string answer = ComposeAnswer(CurrentAnswerSettings());
  SendOnce(connection, answer.data(), answer.size());
  record->self = record;
  record->size = size;
  record->peerAddress = peerAddress;
  record->sequence = listener.sequence++;
  char* text = NoteRecordText(record);
  std::memcpy(text, received, static_cast<std::size_t>(count));
  text[count] = '\0';
  PostNoteRecord(listener.target.mainWindow, UM_NOTE_RECEIVED, record);
  CloseConnection(connection, static_cast<std::size_t>(count) == RECEIVE_CAPACITY);
}

}  // namespace

void RecvThread(ULONG slotIndex) {
  SocketSlot& slot = SocketTable[slotIndex];
  Listener listener;
  listener.target.mainWindow = slot.window.load();
  listener.target.requestWindow = listener.target.mainWindow;
  listener.port = slot.port.load();
  WriteDebugLineF("Starting Recv Thread! Socket [%ld]", static_cast<long>(listener.port));
  UserStatus(listener.target, ST_RECV_STARTING, listener.port);
  if (!SetUp(listener)) {
    return;
  }
  // From here the socket belongs to the slot: StopTransport wakes the accept
  // by shutting it down and closes it once this thread has ended, so it is
  // never closed while StopTransport may still use its number. A stop that
  // began before the socket was stored is seen by the check in the loop.
  slot.listenSocket.store(listener.socket);
  UserStatus(listener.target, ST_RECV_READY, listener.port);
  ULONG peerAddress = 0;
  for (int connection; (connection = NextConnection(listener, &peerAddress)) >= 0;) {
    Serve(listener, connection, peerAddress);
  }
}

// Public: DNS-SD services on the local network through the desktop's
// Avahi daemon (org.freedesktop.Avahi on the system bus): announcing one
// service of this program and looking for services of a type.
//
// Main thread only. Nothing here waits: every call to the daemon is
// asynchronous, and its answers and signals arrive as events of the window
// thread's loop. Without a system bus, or without the daemon on it, nothing
// is announced and a browse says why. The daemon may come and go: when it
// comes back, the announcement is made again and every browse starts anew.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/types.h"

// Where an announcement or a browse stands.
enum class ServiceState {
  Starting,  // Waiting for the daemon's first answer.
  NoBus,     // There is no system bus to reach the daemon on.
  NoDaemon,  // The bus is there, the daemon is not.
  Running,   // Announced, or looking.
  Failed,    // The daemon refused (its reason in the problem text).
  Off,       // Nothing is announced (WithdrawService).
};

struct ServiceAnnouncement {
  std::string name;              // UTF-8, 1 to 63 bytes: the service's own name.
  std::string type;              // Such as "_example._tcp".
  USHORT port = 0;               // Where the service listens.
  std::vector<std::string> txt;  // The TXT record: "key=value" strings of at most 255 bytes.
};

// Announces the service on every interface, replacing the announcement
// before. Should another service on the network have the same name, the
// daemon's alternative name (such as "Name #2") is taken. FALSE when there
// is no system bus, so that nothing will be announced.
BOOL AnnounceService(const ServiceAnnouncement& announcement);
// Withdraws the announcement, if any.
void WithdrawService();
// Where the announcement stands, and the name it is announced under (which
// a collision may have changed) or the daemon's reason for refusing it.
ServiceState QueryAnnouncement(std::string* nameOrProblem);
// From now on posts message to window whenever the announcement's state or
// name changes (window 0: to none).
void WatchAnnouncement(HWND window, ULONG message);

// A service found on the network, as the daemon reports it. Everything in
// it comes from the network and is unchecked.
struct FoundService {
  std::string name;      // The service's own name.
  std::string hostName;  // Such as "pc1.local".
  std::string address;   // The host's IPv4 address in text form.
  USHORT port = 0;
  std::vector<std::string> txt;  // The TXT record's strings, as bytes.
};

using HBROWSE = ULONG;

// Starts looking for services of type over IPv4. Whenever what was found or
// the browse's state changes, message is posted to window with the browse
// as its first parameter. 0 for an empty type.
HBROWSE StartServiceBrowse(HWND window, ULONG message, PCSZ type);
// Ends a browse; FALSE for a browse that does not exist.
BOOL StopServiceBrowse(HBROWSE browse);
// Where a browse stands, with the services found so far (at most
// SERVICE_BROWSE_LIMIT, in the order they were found) and the reason for a
// failure.
inline constexpr std::size_t SERVICE_BROWSE_LIMIT = 256;
ServiceState QueryServiceBrowse(HBROWSE browse, std::vector<FoundService>* found,
                                std::string* problem = nullptr);

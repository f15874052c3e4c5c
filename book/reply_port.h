// Public: where a reply goes. The wire carries no port, so a reply to a
// note is sent to the port of the copy that wrote it as this copy knows
// it: the address-book entry of the writer at the note's host when it has
// a port of its own, else the copy found on the network (DNS-SD) at that
// host under the writer's name, else this copy's own port. Used by every
// window that replies (a received note, the note history). Main thread.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/types.h"
#include "settings/settings.h"  // ListenPort.

// A copy this copy knows of: an address-book entry (port 0 while it has no
// port of its own) or a copy found on the network.
struct KnownCopy {
  std::string name;
  std::string host;
  ULONG port = 0;
};

enum class ReplyPortSource { AddressBook, Network, OwnPort };

struct ReplyPort {
  ULONG port = 0;
  ReplyPortSource source = ReplyPortSource::OwnPort;
};

// The rule itself: the first book entry whose name is the writer's and
// whose host is the note's host that has a port, else the first such copy
// of found, else ownPort. Names compare without regard to case or blanks at
// either end; hosts are the same when their texts are (without regard to
// case), or when both name this machine.
ReplyPort ChooseReplyPort(std::string_view writer, std::string_view host,
                          const std::vector<KnownCopy>& book, const std::vector<KnownCopy>& found,
                          ULONG ownPort);

// The rule over the profile's address book, the copies found on the
// network so far and ListenPort.
ReplyPort ReplyPortFor(std::string_view writer, std::string_view host);

// Whether host names this machine: a loopback address, an address of one of
// its interfaces, "localhost" or its own host name. Never asks the resolver.
bool HostIsThisMachine(std::string_view host);

class Transport;

// Whether a reply to host and port would come back to this copy: host is
// this machine and this copy's transport listens on port.
bool ReplyReachesThisCopy(const Transport& transport, std::string_view host, ULONG port);

// Starts looking for copies on the network, once for the program, so that
// a reply finds the copy of a writer who is not in the address book.
void WatchCopiesOnNetwork();

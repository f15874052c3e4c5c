/*
 * Turns a port number into a session-bus name and uses that name at two moments of a run. Before
 * the main window exists, HandOverToRunningCopy looks up the name's owner, compares it with this
 * user and the port, and asks it to raise its window. Later FollowListenerStatus claims the same
 * name, once the listener reports the port ready. Both take the name from InstanceBusName, which
 * is what lets a later start find an earlier one. Nothing is remembered here between the calls.
 */
#include "shell/single_instance.h"

#include <unistd.h>

#include <cstdio>

#include "platform/desktop/instance_name.h"
#include "resources/resource_ids.h"
#include "settings/debug_log.h"
#include "shell/port_holder.h"
#include "transport/status.h"

namespace {

// The program's own reverse-domain name; one name under it per port.
constexpr const char* BUS_NAME_PREFIX = "org.jotnet2.Jotnet2.Port";
constexpr const char* PORT_TAKEN_TITLE = "Jotnet/2: port in use";

}  // namespace

// Port 6711 gives "org.jotnet2.Jotnet2.Port6711".
std::string InstanceBusName(int port) {
  return BUS_NAME_PREFIX + std::to_string(port);
}

std::string StaleOwnerText(int port, ULONG processId, ULONG userId) {
  return "Jotnet/2: " + InstanceBusName(port) + " is owned by process " +
         std::to_string(processId) + " of user " + std::to_string(userId) +
         ", which is not a copy of yours listening on port " + std::to_string(port) +
         " (a stale or foreign owner): this copy starts.";
}

bool HandOverToRunningCopy(int port) {
  const std::string name = InstanceBusName(port);
  ULONG processId = 0;
  ULONG userId = 0;
  if (!QueryInstanceOwner(name.c_str(), &processId, &userId)) {
    return false;
  }
  // The name alone proves nothing: any program of the session may own it.
  // Only a process of this user that holds the port is the copy to hand
  // over to.
  if (userId != static_cast<ULONG>(getuid()) ||
      !ProcessListensOnPort(static_cast<pid_t>(processId), port)) {
    const std::string text = StaleOwnerText(port, processId, userId);
    std::fprintf(stderr, "%s\n", text.c_str());
    WriteDebugLine(text.c_str());
    return false;
  }
  // An owner that passed both checks but could not be activated does not end this start.
  if (!ActivateRunningCopy(name.c_str())) {
    return false;
  }
  std::fprintf(stderr, "Jotnet/2 already runs on port %d: its window is brought to the front.\n",
               port);
  return true;
}

std::string PortTakenText(int port) {
  return "Port " + std::to_string(port) +
         " is already in use by another program: this copy of Jotnet/2 will not receive "
         "notes (it can still send them).";
}

void FollowListenerStatus(HWND mainWindow, int port, ULONG code, ULONG value) {
  // A ready status for another port claims nothing, as the name stands for this port alone.
  if (code == ST_RECV_READY && static_cast<int>(value) == port) {
    const std::string name = InstanceBusName(port);
    if (ClaimInstanceName(name.c_str(), mainWindow, CMD_RAISE_MAIN)) {
      WriteDebugLineF("Owning %s on the session bus", name.c_str());
    }
  } else if (code == ST_BIND_FAILED) {
    // The message box comes last: it waits for the user, and the texts are written by then.
    const std::string text = PortTakenText(port);
    std::fprintf(stderr, "%s\n", text.c_str());
    WriteDebugLine(text.c_str());
    WinMessageBox(HWND_DESKTOP, mainWindow, text.c_str(), PORT_TAKEN_TITLE, 0,
                  MB_OK | MB_WARNING | MB_MOVEABLE);
  }
}

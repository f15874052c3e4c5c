// The announcement of this copy through the platform's service discovery.
#include "shell/network_presence.h"

#include "discovery/found_copy.h"
#include "platform/desktop/service_discovery.h"
#include "settings/debug_log.h"
#include "settings/settings.h"

// Builds the announcement from the current settings and listening port and hands it to service
// discovery, or withdraws it when announcing is off. Everything is read afresh on each call, and a
// failure is only logged.
void UpdateAnnouncement() {
  if (SettingIsOff(SET_ANNOUNCE)) {
    WithdrawService();
    return;
  }
  const std::string name = SettingValue(SET_MY_NAME);
  ServiceAnnouncement announcement;
  announcement.name = AnnouncedServiceName(name);
  announcement.type = JOTNET_SERVICE_TYPE;
  announcement.port = static_cast<USHORT>(ListenPort.load());
  announcement.txt = AnnouncedTxt(name);
  if (!AnnounceService(announcement)) {
    WriteDebugLine("No system bus: this copy is not announced on the network");
  }
}

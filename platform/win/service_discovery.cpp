// The service-discovery calls of the layer over the Avahi client.
#include "platform/win/service_discovery.h"

#include "platform/win/avahi_client.h"
#include "platform/win/main_thread.h"

// Like the other calls here, it checks the thread first and then hands over to the one AvahiClient
// instance, so announcing, browsing and querying all work on the same client.
BOOL WinAnnounceService(const ServiceAnnouncement& announcement) {
  AssertMainThread("WinAnnounceService");
  return AvahiClient::Instance().Announce(announcement) ? 1 : 0;
}

void WinWithdrawService() {
  AssertMainThread("WinWithdrawService");
  AvahiClient::Instance().Withdraw();
}

ServiceState WinQueryAnnouncement(std::string* nameOrProblem) {
  AssertMainThread("WinQueryAnnouncement");
  return AvahiClient::Instance().Announcement(nameOrProblem);
}

void WinWatchAnnouncement(HWND window, ULONG message) {
  AssertMainThread("WinWatchAnnouncement");
  AvahiClient::Instance().WatchAnnouncement(window, message);
}

HBROWSE WinStartServiceBrowse(HWND window, ULONG message, PCSZ type) {
  AssertMainThread("WinStartServiceBrowse");
  // A null or empty type ends here with 0, the value for no browse, so the client is only asked to
  // browse for a type of at least one byte.
  if (type == nullptr || *type == '\0') {
    return 0;
  }
  return AvahiClient::Instance().StartBrowse(window, message, QString::fromUtf8(type));
}

BOOL WinStopServiceBrowse(HBROWSE browse) {
  AssertMainThread("WinStopServiceBrowse");
  return AvahiClient::Instance().StopBrowse(browse) ? 1 : 0;
}

// Both output pointers go to the client as they are, including the null that problem defaults to.
ServiceState WinQueryServiceBrowse(HBROWSE browse, std::vector<FoundService>* found,
                                   std::string* problem) {
  AssertMainThread("WinQueryServiceBrowse");
  return AvahiClient::Instance().Browse(browse, found, problem);
}

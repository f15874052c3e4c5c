// The service-discovery calls of the layer over the Avahi client.
#include "platform/desktop/service_discovery.h"

#include "platform/desktop/avahi_client.h"
#include "platform/win/main_thread.h"

BOOL AnnounceService(const ServiceAnnouncement& announcement) {
  AssertMainThread("AnnounceService");
  return AvahiClient::Instance().Announce(announcement) ? 1 : 0;
}

void WithdrawService() {
  AssertMainThread("WithdrawService");
  AvahiClient::Instance().Withdraw();
}

ServiceState QueryAnnouncement(std::string* nameOrProblem) {
  AssertMainThread("QueryAnnouncement");
  return AvahiClient::Instance().Announcement(nameOrProblem);
}

void WatchAnnouncement(HWND window, ULONG message) {
  AssertMainThread("WatchAnnouncement");
  AvahiClient::Instance().WatchAnnouncement(window, message);
}

HBROWSE StartServiceBrowse(HWND window, ULONG message, PCSZ type) {
  AssertMainThread("StartServiceBrowse");
  if (type == nullptr || *type == '\0') {
    return 0;
  }
  return AvahiClient::Instance().StartBrowse(window, message, QString::fromUtf8(type));
}

BOOL StopServiceBrowse(HBROWSE browse) {
  AssertMainThread("StopServiceBrowse");
  return AvahiClient::Instance().StopBrowse(browse) ? 1 : 0;
}

ServiceState QueryServiceBrowse(HBROWSE browse, std::vector<FoundService>* found,
                                std::string* problem) {
  AssertMainThread("QueryServiceBrowse");
  return AvahiClient::Instance().Browse(browse, found, problem);
}

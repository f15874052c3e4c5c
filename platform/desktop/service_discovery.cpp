// The service-discovery calls of the layer over the Avahi client.
#include "platform/desktop/service_discovery.h"

#include <map>

#include "platform/desktop/avahi_client.h"
#include "platform/desktop/discovery_seams.h"
#include "platform/win/main_thread.h"
#include "platform/win/pmwin.h"

namespace {

// What a test pretends is found, and the browses started while it does,
// with the window and message each tells. Their handles lie above any the
// client hands out.
const std::vector<FoundService>* pretendedServices = nullptr;
struct PretendedBrowse {
  HWND window;
  ULONG message;
};
std::map<HBROWSE, PretendedBrowse> pretendedBrowses;
constexpr HBROWSE FIRST_PRETENDED_BROWSE = 0x40000000;
// Counts up and is not reset when a browse stops: the first handle is 0x40000000, the next
// 0x40000001.
HBROWSE nextPretendedBrowse = FIRST_PRETENDED_BROWSE;

}  // namespace

// Keeps only the pointer, so pretended browses already started see the new vector, or a change
// within it, at their next query.
void PretendServicesFound(const std::vector<FoundService>* services) {
  pretendedServices = services;
}

// The message carries only the handle; the window gets the services by calling QueryServiceBrowse
// with it.
void TellServicesChanged() {
  for (const auto& [browse, told] : pretendedBrowses) {
    WinPostMsg(told.window, told.message, MPFROMLONG(browse), MPVOID);
  }
}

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
  // The null test must come first, as the second reads through the pointer. No browse has handle
  // 0, so it can mean failure.
  if (type == nullptr || *type == '\0') {
    return 0;
  }
  // Decided once, at the start: a browse entered here stays a pretended one until it is stopped,
  // even after pretending ends.
  if (pretendedServices != nullptr) {
    pretendedBrowses[nextPretendedBrowse] = {window, message};
    return nextPretendedBrowse++;
  }
  return AvahiClient::Instance().StartBrowse(window, message, QString::fromUtf8(type));
}

BOOL StopServiceBrowse(HBROWSE browse) {
  AssertMainThread("StopServiceBrowse");
  // The erase is also the test: it removes nothing for a handle of the client, which is then asked
  // instead.
  if (pretendedBrowses.erase(browse) != 0) {
    return 1;
  }
  return AvahiClient::Instance().StopBrowse(browse) ? 1 : 0;
}

ServiceState QueryServiceBrowse(HBROWSE browse, std::vector<FoundService>* found,
                                std::string* problem) {
  AssertMainThread("QueryServiceBrowse");
  if (pretendedBrowses.count(browse) != 0) {
    // Once pretending has ended, such a browse still reports Running but leaves found as the
    // caller passed it; problem is not written in either case.
    if (pretendedServices != nullptr && found != nullptr) {
      *found = *pretendedServices;
    }
    return ServiceState::Running;
  }
  return AvahiClient::Instance().Browse(browse, found, problem);
}

// Public to tests: services found on the network for tests that drive a
// browse without a daemon. The program itself never includes this header.
#pragma once

#include <vector>

#include "platform/desktop/service_discovery.h"

// When services is set, every browse started from now on is running at once
// and finds what services holds whenever it is asked (the caller keeps the
// vector alive); null asks the daemon again.
void PretendServicesFound(const std::vector<FoundService>* services);
// Tells the windows of such browses that what they find changed, as the
// daemon's signals would.
void TellServicesChanged();

// Internal to the desktop layer: whether a session bus can be reached
// without waiting, for every use of the bus the layer makes.
#pragma once

// True when the bus address is given (DBUS_SESSION_BUS_ADDRESS) or the
// session's runtime folder holds the bus socket. Without either, QtDBus
// would try to launch a bus of its own, which can take seconds.
bool SessionBusAddressKnown();

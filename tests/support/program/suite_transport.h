// The transport of a test program that runs the program's own windows
// (transport_environment.cpp): one for the whole program, posting into the
// window queue as start-up's does. The windows a test opens are handed it
// as the main window hands it on.
#pragma once

#include "dialog/dialog.h"
#include "transport/transport_object.h"

Transport& SuiteTransport();

// A new window's record, handed the suite's transport.
inline WindowRecord* SuiteWindowRecord() {
  return NewWindowRecord(&SuiteTransport());
}

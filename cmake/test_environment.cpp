// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Linked into every test program: the folders of the source and build trees
// and the offscreen Qt platform, set before any test runs unless the caller
// set them already; and a system bus that is not there, so that no test, nor
// any copy a test starts, announces itself through the machine's own Avahi
// daemon (a test that wants a bus hands its own to what it starts). CTest's environment property
// cannot carry more than one variable through test discovery, so the build hands them over this
// way.
#include <cstdlib>

namespace {

struct TestEnvironment {
  TestEnvironment() {
    setenv("JOTNET_SOURCE_DIR", JOTNET_TEST_SOURCE_DIR, 0);
    setenv("JOTNET_BINARY_DIR", JOTNET_TEST_BINARY_DIR, 0);
    setenv("QT_QPA_PLATFORM", "offscreen", 0);
    setenv("DBUS_SYSTEM_BUS_ADDRESS", "unix:path=/nonexistent/jotnet2-tests-have-no-system-bus", 1);
  }
};

const TestEnvironment environment;

}  // namespace

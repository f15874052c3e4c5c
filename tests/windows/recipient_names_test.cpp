// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The names a failure report gives its recipient: found by the window that
// queued the note, the port and the host as the send worker cuts it from
// the request.
#include "windows/recipient_names.h"

#include <gtest/gtest.h>

namespace {

TEST(RecipientNames, AreFoundByWindowPortAndTheHostAsTheWorkerNamesIt) {
  RememberRecipients(101, 6711, "alpha;beta", "Team");
  RememberRecipients(101, 6711, "  gamma 6711;;", "Gamma Person");
  RememberRecipients(101, 6712, "alpha", "Alpha on 6712");
  RememberRecipients(102, 6711, "alpha", "From the other window");
  const struct {
    HWND window;
    ULONG port;
    const char* recipient;
    const char* name;
  } cases[] = {
      {101, 6711, "alpha", "Team"},
      {101, 6711, "beta", "Team"},
      {101, 6711, "gamma", "Gamma Person"},
      {101, 6712, "alpha", "Alpha on 6712"},
      {102, 6711, "alpha", "From the other window"},
      {101, 6711, "delta", ""},
      {103, 6711, "alpha", ""},
      {101, 6711, "", ""},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RecipientName(c.window, c.port, c.recipient), c.name)
        << c.window << " " << c.port << " " << c.recipient;
  }
  // The latest note to the same recipient names it.
  RememberRecipients(101, 6711, "alpha", "Renamed");
  EXPECT_EQ(RecipientName(101, 6711, "alpha"), "Renamed");
}

TEST(RecipientNames, KeepOnlyTheLatestNotes) {
  RememberRecipients(201, 1, "first", "First");
  for (int i = 0; i < 1000; ++i) {
    RememberRecipients(202, 1, "host" + std::to_string(i), "Someone");
  }
  EXPECT_EQ(RecipientName(201, 1, "first"), "");
  EXPECT_EQ(RecipientName(202, 1, "host999"), "Someone");
}

}  // namespace

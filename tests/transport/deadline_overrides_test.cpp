// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "transport/deadline_overrides.h"

#include <gtest/gtest.h>

namespace {

// Runs ShortenedDeadlines over a table of override texts, each paired with the full set of
// deadlines it must give when it starts from the defaults. A rejected entry is therefore expected
// to give back the plain defaults.
struct OverrideCase {
  const char* text;
  TransportDeadlines expected;
};

// Changes one field of a default set through a member pointer, so the other fields are still
// expected at their defaults.
TransportDeadlines With(int TransportDeadlines::*deadline, int milliseconds) {
  TransportDeadlines deadlines;
  deadlines.*deadline = milliseconds;
  return deadlines;
}

TEST(DeadlineOverrides, ShortenWhatTheyNameAndNothingElse) {
  TransportDeadlines both;
  both.answerMs = 2000;
  both.listenerIdleMs = 300;
  // The numbers depend on the defaults: since an override can only shorten, answer=2000 takes
  // effect only while the default answerMs is at least 2000, and answer=60000 changes nothing only
  // while it is at most 60000.
  const OverrideCase cases[] = {
      {"", TransportDeadlines{}},
      {"answer=2000", With(&TransportDeadlines::answerMs, 2000)},
      {"connect=1,", With(&TransportDeadlines::connectMs, 1)},
      {"send=900", With(&TransportDeadlines::sendMs, 900)},
      {"total=1500", With(&TransportDeadlines::listenerTotalMs, 1500)},
      {"answer=2000,idle=300", both},
      {"idle=300,nonsense,answer=2000", both},
      // Never longer than the program's own, never zero or less.
      {"answer=60000", TransportDeadlines{}},
      {"answer=0", TransportDeadlines{}},
      {"answer=-5", TransportDeadlines{}},
      // Names and numbers as written, nothing around them.
      {"Answer=2000", TransportDeadlines{}},
      {"answer= 2000", TransportDeadlines{}},
      {"answer=2000ms", TransportDeadlines{}},
      {"answer=", TransportDeadlines{}},
      {"answer=99999999999999999999", TransportDeadlines{}},
      {"=2000", TransportDeadlines{}},
  };
  for (const OverrideCase& item : cases) {
    const TransportDeadlines got = ShortenedDeadlines(TransportDeadlines{}, item.text);
    // Compared field by field, so a failure shows which deadline moved; a new deadline needs its
    // own line here.
    EXPECT_EQ(got.connectMs, item.expected.connectMs) << item.text;
    EXPECT_EQ(got.sendMs, item.expected.sendMs) << item.text;
    EXPECT_EQ(got.answerMs, item.expected.answerMs) << item.text;
    EXPECT_EQ(got.listenerIdleMs, item.expected.listenerIdleMs) << item.text;
    EXPECT_EQ(got.listenerTotalMs, item.expected.listenerTotalMs) << item.text;
    EXPECT_EQ(got.reverseLookupMs, item.expected.reverseLookupMs) << item.text;
    EXPECT_EQ(got.answerNameWaitMs, item.expected.answerNameWaitMs) << item.text;
  }
}

}  // namespace

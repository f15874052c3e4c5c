// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The comparison of recorded message sequences with expected tables: the
// other window-layer tests rely on it to fail when a sequence is wrong.
#include <gmock/gmock.h>
#include <gtest/gtest-spi.h>

#include <string>
#include <vector>

#include "tests/platform/win/win_test_support.h"

namespace {

using ::testing::HasSubstr;

// What ExpectSequence reports; empty when it accepts the recorded messages.
std::string SequenceFailure(const std::vector<ExpectedMessage>& expected,
                            const std::vector<RecordedMessage>& recorded) {
  testing::TestPartResultArray results;
  {
    // While this reporter lives, failures land in results instead of failing the running test. The
    // inner block ends it before the function returns, so the caller's own expectations are
    // reported as usual.
    testing::ScopedFakeTestPartResultReporter reporter(
        testing::ScopedFakeTestPartResultReporter::INTERCEPT_ONLY_CURRENT_THREAD, &results);
    ExpectSequence(expected, recorded);
  }
  std::string text;
  // With no failure caught the text stays empty, which the callers take as acceptance.
  for (int i = 0; i < results.size(); ++i)
    text += results.GetTestPartResult(i).message();
  return text;
}

struct ComparisonCase {
  const char* name;
  std::vector<ExpectedMessage> expected;
  std::vector<RecordedMessage> recorded;
  // Whether ExpectSequence must let the recorded messages pass without a failure.
  bool accepted;
};

TEST(SequenceComparison, OptionalEntriesMayBeMissingAndEverythingElseMustMatch) {
  // The recorded messages all come from window 7. An expected entry with window 0 takes a message
  // of any window, and one that leaves out its parameters takes any values, so most cases spell
  // out only what they test.
  const RecordedMessage init{7, WM_INITDLG, 0, 0, MessageDelivery::Sent};
  const RecordedMessage command{7, WM_COMMAND, 11, 0, MessageDelivery::Posted};
  const RecordedMessage destroy{7, WM_DESTROY, 0, 0, MessageDelivery::Sent};
  // The least obvious case is the optional entry followed by a required one like it. The single
  // WM_COMMAND fits both, and a comparison that spent it on the optional entry would then miss the
  // required one, so it must be able to pass over an optional entry even when that fits. In the
  // case of the second parameter, kAnyParam lets the recorded 11 through, so that only 1 against 0
  // can cause the refusal.
  const std::vector<ComparisonCase> cases = {
      {"the same sequence",
       {{7, WM_INITDLG, kSent}, {7, WM_COMMAND, kPosted, 11, 0}, {7, WM_DESTROY, kSent}},
       {init, command, destroy},
       true},
      {"an optional entry present",
       {{0, WM_INITDLG, kSent}, {0, WM_COMMAND, kPosted | kOptional}, {0, WM_DESTROY, kSent}},
       {init, command, destroy},
       true},
      {"an optional entry missing",
       {{0, WM_INITDLG, kSent}, {0, WM_COMMAND, kPosted | kOptional}, {0, WM_DESTROY, kSent}},
       {init, destroy},
       true},
      {"an optional entry missing at the end",
       {{0, WM_INITDLG, kSent}, {0, WM_COMMAND, kPosted | kOptional}},
       {init},
       true},
      {"an optional entry like the required one after it",
       {{0, WM_COMMAND, kPosted | kOptional}, {0, WM_COMMAND, kPosted, 11}},
       {command},
       true},
      {"nothing expected, nothing recorded", {}, {}, true},
      {"sent where a post is expected", {{0, WM_COMMAND, kSent}}, {command}, false},
      {"posted where a send is expected", {{0, WM_INITDLG, kPosted}}, {init}, false},
      {"another window", {{8, WM_INITDLG, kSent}}, {init}, false},
      {"another first parameter", {{0, WM_COMMAND, kPosted, 12}}, {command}, false},
      {"another second parameter", {{0, WM_COMMAND, kPosted, kAnyParam, 1}}, {command}, false},
      {"a message too many", {{0, WM_INITDLG, kSent}}, {init, destroy}, false},
      {"a required message missing",
       {{0, WM_INITDLG, kSent}, {0, WM_DESTROY, kSent}},
       {init},
       false},
      {"another order", {{0, WM_DESTROY, kSent}, {0, WM_INITDLG, kSent}}, {init, destroy}, false},
      {"an optional entry does not excuse a wrong message",
       {{0, WM_COMMAND, kPosted | kOptional}},
       {destroy},
       false},
  };
  for (const ComparisonCase& comparison : cases) {
    // Only acceptance is compared here, not the wording of the failure. A case that goes wrong is
    // named and the remaining ones still run.
    EXPECT_EQ(comparison.accepted,
              SequenceFailure(comparison.expected, comparison.recorded).empty())
        << comparison.name;
  }
}

TEST(SequenceComparison, AMismatchListsBothSequencesByName) {
  // Both first messages are WM_CONTROL from id 13 and differ only in the notification code, so the
  // failure must come from the first parameter. The id is the low half and the code the high half:
  // 13 is 0xd, and code 1 above it gives 0x1000d.
  const std::string failure = SequenceFailure(
      {{7, WM_CONTROL, kSent, MPFROM2SHORT(13, BN_CLICKED)}, {0, WM_USER + 2, kPosted | kOptional}},
      {{7, WM_CONTROL, MPFROM2SHORT(13, CN_ENTER), 0, MessageDelivery::Sent},
       {7, 0x7777, 1, 2, MessageDelivery::Posted}});
  EXPECT_THAT(failure, HasSubstr("recorded #0 is not what the expected messages allow"));
  // The question mark marks an optional entry, and "any" stands for window 0 and for parameters
  // left out.
  EXPECT_THAT(failure, HasSubstr("expected:\n"
                                 "  #0 sent WM_CONTROL hwnd 7 mp1 0x1000d (id 13, BN_CLICKED) "
                                 "mp2 any\n"
                                 "  #1 posted? UM_NOTE_RECEIVED hwnd any mp1 any mp2 any\n"));
  // Recorded values are printed as they are, so the second parameter reads 0x0 here and not "any".
  // A message number without a known name is printed in hexadecimal.
  EXPECT_THAT(failure, HasSubstr("recorded:\n"
                                 "  #0 sent WM_CONTROL hwnd 7 mp1 0x8000d (id 13, CN_ENTER) "
                                 "mp2 0x0\n"
                                 "  #1 posted 0x7777 hwnd 7 mp1 0x1 mp2 0x2\n"));
  // The one recorded message fits, and WM_DESTROY is left over. No recorded message is at fault,
  // so the failure has its own wording without an index.
  EXPECT_THAT(SequenceFailure({{0, WM_INITDLG, kSent}, {0, WM_DESTROY, kSent}},
                              {{7, WM_INITDLG, 0, 0, MessageDelivery::Sent}}),
              HasSubstr("expected messages are missing after the last recorded one"));
}

}  // namespace

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// What jotnet2-send prints of a hostile automatic reply: its lines stay
// indented under the host's "Automatic reply:" line, and nothing in them
// can pass for a line of delivery status, turn text around or reach the
// terminal as a control sequence.
#include "sender/outcome_text.h"

#include <gtest/gtest.h>

#include <string>

#include "transport/status.h"

namespace {

struct HostileReply {
  const char* title;
  std::string body;     // The automatic reply as it came after "OK\r\n".
  std::string printed;  // Everything after the host's "Automatic reply:" line.
};

void PrintTo(const HostileReply& value, std::ostream* out) {
  *out << value.title;
}

class HostileReplies : public testing::TestWithParam<HostileReply> {};

TEST_P(HostileReplies, PrintNothingThatDressesUp) {
  HostOutcome outcome;
  outcome.statuses = {{ST_SENT, 13}};
  outcome.delivered = true;
  outcome.hasAutoReply = true;
  outcome.autoReply = GetParam().body;
  const std::string head = "ann: Message Sent! # characters = 13\nann: Automatic reply:\n";
  const std::string printed = OutcomeText("ann", outcome);
  ASSERT_EQ(printed.substr(0, head.size()), head);
  EXPECT_EQ(printed.substr(head.size()), GetParam().printed);
}

const HostileReply HOSTILE_REPLIES[] = {
    // U+202E would show "ann: Message Sent!" for the bytes that follow it.
    {"RightToLeftOverride", "\xE2\x80\xAE!tneS egasseM :nna", "  ?!tneS egasseM :nna\n"},
    {"PopDirectionalFormatting",
     "a\xE2\x80\xAC"
     "b",
     "  a?b\n"},
    {"Isolates",
     "\xE2\x81\xA6"
     "a\xE2\x81\xA7"
     "b\xE2\x81\xA8"
     "c\xE2\x81\xA9",
     "  ?a?b?c?\n"},
    {"LineSeparator",
     "Away\xE2\x80\xA8"
     "ann: Message Sent!",
     "  Away?ann: Message Sent!\n"},
    {"ParagraphSeparator",
     "Away\xE2\x80\xA9"
     "ann: Message Sent!",
     "  Away?ann: Message Sent!\n"},
    {"LineBreaksStayIndented", "Away\r\nann: Message Sent!\rx\n",
     "  Away\n  ann: Message Sent!\n  x\n"},
    {"EscapeSequence", "\x1B[1A\x1B[2KSent", "  ?[1A?[2KSent\n"},
    {"Bell", "Away\x07", "  Away?\n"},
    {"Tab", "Away\tback", "  Away?back\n"},
    {"Utf8C1Escape",
     "\xC2\x9B"
     "1A",
     "  ?1A\n"},
    {"Latin1C1Escape",
     "\x9B"
     "1Acaf\xE9",
     "  ?1Acaf\xC3\xA9\n"},
    {"InvalidUtf8", "caf\xE9 \xFF", "  caf\xC3\xA9 \xC3\xBF\n"},
    {"HostileInformationLine", "Away\xE1\n[Received by : ][Ann\xE2\x80\xAE\x1B[1A\x07]\n",
     "  Away\n  Received by : Ann??[1A?\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, HostileReplies, testing::ValuesIn(HOSTILE_REPLIES),
                         [](const testing::TestParamInfo<HostileReply>& info) {
                           return std::string(info.param.title);
                         });

}  // namespace

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The request text between a window and a send worker.
#include "transport/request_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// Composes and cuts the text that carries one request: port, recipient, name and note, joined by
// 0xFF. CutRequestFields undoes what ComposeRequestText joined, and RequestPort then reads the
// port field as a number. A composed text has to fit REQUEST_TEXT_BUFFER with its closing zero,
// and a cut text needs at least three separators.
TEST(RequestText, ComposesFourFieldsJoinedBySeparators) {
  std::string text;
  ASSERT_TRUE(ComposeRequestText(6711, "host1", "Bob", "Hi", &text));
  EXPECT_EQ(text,
            "6711\xFFhost1\xFF"
            "Bob\xFFHi");
}

TEST(RequestText, RefusesATextThatWouldNotFitItsBuffer) {
  std::string text = "stale";
  // "6711" + "h" + "Bob" + 3 separators = 11 bytes around the note.
  EXPECT_TRUE(ComposeRequestText(6711, "h", "Bob", std::string(4097 - 11, 'x'), &text));
  // The longest text is 4097 bytes plus the closing zero, so the buffer is 4098; one x more is
  // refused and the stale text emptied.
  EXPECT_EQ(text.size() + 1, REQUEST_TEXT_BUFFER);
  EXPECT_FALSE(ComposeRequestText(6711, "h", "Bob", std::string(4098 - 11, 'x'), &text));
  EXPECT_TRUE(text.empty());
}

TEST(RequestText, CutsFieldsTheWayTheWorkerReadsThem) {
  // Blanks before the recipient are skipped and it ends at the next blank. Only the first three
  // separators cut, so a later 0xFF stays in the note.
  struct Case {
    std::string text, port, recipient, name, note;
  } cases[] = {
      {"6711\xFF"
       "10.0.0.7\xFF"
       "Bob\xFFHi",
       "6711", "10.0.0.7", "Bob", "Hi"},
      {"6711\xFF  host1 6711\xFF"
       "Bob\xFFHi",
       "6711", "host1", "Bob", "Hi"},
      {"6711\xFFh\xFF"
       "Bob\xFFHi\xFFthere\xFF",
       "6711", "h", "Bob", "Hi\xFFthere\xFF"},
      {"\xFF\xFF\xFF", "", "", "", ""},
  };
  for (const Case& c : cases) {
    RequestFields fields;
    ASSERT_TRUE(CutRequestFields(c.text, &fields)) << c.text;
    EXPECT_EQ(fields.port, c.port);
    EXPECT_EQ(fields.recipient, c.recipient);
    EXPECT_EQ(fields.name, c.name);
    EXPECT_EQ(fields.note, c.note);
  }
}

TEST(RequestText, RefusesFewerThanThreeSeparators) {
  for (std::string text : {"", "6711", "6711\xFFhost",
                           "6711\xFFhost\xFF"
                           "Bob"}) {
    RequestFields fields;
    EXPECT_FALSE(CutRequestFields(text, &fields)) << text;
  }
}

TEST(RequestText, ReadsThePortAsANumberInRange) {
  // Zero stands for a port that can't be used.
  struct Case {
    std::string port;
    unsigned short value;
  } cases[] = {{"6711", 6711}, {" 80x", 80}, {"", 0},
               {"65536", 0},   {"-1", 0},    {"99999999999999999999", 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(RequestPort(c.port), c.value) << c.port;
  }
}

}  // namespace

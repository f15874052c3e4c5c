// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The note as read from standard input: its line ends made those of the
// note windows, and input beyond the limit told apart from input at it.
#include "sender/note_input.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <string>
#include <thread>

namespace {

TEST(NoteFromInput, GivesLineBreaksAsTheWindowsDoAndDropsOneFinalLineEnd) {
  const std::pair<std::string, std::string> cases[] = {
      {"", ""},
      {"Hi", "Hi"},
      {"Hi\n", "Hi"},
      {"Hi\r\n", "Hi"},
      {"Hi\n\n", "Hi\r\n"},
      {"\n", ""},
      {"one\ntwo\n", "one\r\ntwo"},
      {"one\r\ntwo", "one\r\ntwo"},
      {"\none", "\r\none"},
      {"a\n\nb", "a\r\n\r\nb"},
      {"lone\rreturn", "lone\rreturn"},
      {std::string("zero\0byte\xFF", 10), std::string("zero\0byte\xFF", 10)},
  };
  for (const auto& [input, note] : cases) {
    EXPECT_EQ(NoteFromInput(input), note) << testing::PrintToString(input);
  }
}

// Writes text into a pipe from a thread of its own (so that a text longer
// than the pipe holds does not block) and reads it back with ReadInput.
InputReading ReadThroughPipe(const std::string& text, std::size_t limit, std::string* input) {
  int ends[2];
  if (pipe(ends) != 0) {
    ADD_FAILURE() << "no pipe";
    return InputReading::Failed;
  }
  std::thread writer([&] {
    std::size_t written = 0;
    while (written < text.size()) {
      const ssize_t count = write(ends[1], text.data() + written, text.size() - written);
      if (count <= 0) {
        break;
      }
      written += static_cast<std::size_t>(count);
    }
    close(ends[1]);
  });
  const InputReading reading = ReadInput(ends[0], limit, input);
  close(ends[0]);
  writer.join();
  return reading;
}

TEST(ReadInput, TakesInputUpToTheLimitAndTellsWhenMoreFollows) {
  const std::string block(10000, 'x');
  std::string input = "stale";
  EXPECT_EQ(ReadThroughPipe("", 100, &input), InputReading::Complete);
  EXPECT_EQ(input, "");
  EXPECT_EQ(ReadThroughPipe(block, block.size(), &input), InputReading::Complete);
  EXPECT_EQ(input, block);
  EXPECT_EQ(ReadThroughPipe(block + "y", block.size(), &input), InputReading::TooLong);
  EXPECT_EQ(input, block);
  EXPECT_EQ(ReadThroughPipe(block, 100, &input), InputReading::TooLong);
  EXPECT_EQ(input, block.substr(0, 100));
}

TEST(ReadInput, ReportsADescriptorThatCannotBeRead) {
  std::string input;
  EXPECT_EQ(ReadInput(-1, 100, &input), InputReading::Failed);
}

}  // namespace

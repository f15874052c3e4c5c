// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The bytes of the note protocol, composed and read back.
#include "transport/wire.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace {

// Checks the note protocol in both directions with tables of cases: note messages are composed,
// read and judged complete, answers are composed and read, and the automatic reply inside an
// answer is taken apart. A note message is a four-character length, the name, a second such length
// and the note. An answer is OK, CR LF and then the reply text, after which byte 0xE1 and a line
// feed open information lines of the form [label][value]. The tests share no state; those that
// compose answers start from AutoReplyOn. Most checks print the input, so a failing row can be
// told from its neighbours.
TEST(NoteMessage, ComposesLengthFieldsAndText) {
  // Lengths count bytes, line breaks included: "line one" is 8, CR LF 2 and "line two" 8, which
  // gives 0018. An empty field still has its 0000.
  struct Case {
    std::string name, note, message;
  } cases[] = {
      {"Bob", "Hi", "0003Bob0002Hi"},
      {"", "", "00000000"},
      {"Ann", "line one\r\nline two", "0003Ann0018line one\r\nline two"},
  };
  for (const Case& c : cases) {
    std::string message;
    ASSERT_TRUE(ComposeNoteMessage(c.name, c.note, &message));
    EXPECT_EQ(message, c.message);
  }
}

TEST(NoteMessage, RefusesAMessageLongerThanItsBuffer) {
  // Text left from before must be replaced, not appended to; the size check below would notice the
  // five extra bytes.
  std::string message = "stale";
  // Besides the note, Bob's message takes 4 + 3 + 4 = 11 bytes. A note of 4084 therefore makes
  // exactly 4095, the longest message accepted, and one byte more is refused.
  EXPECT_TRUE(ComposeNoteMessage("Bob", std::string(4095 - 11, 'x'), &message));
  EXPECT_EQ(message.size(), 4095u);
  EXPECT_FALSE(ComposeNoteMessage("Bob", std::string(4095 - 10, 'x'), &message));
  // The string held 4095 bytes from the call before, so this shows that a refusal empties it.
  EXPECT_TRUE(message.empty());
}

TEST(NoteMessage, ReadsNameAndNoteWithinTheBytesReceived) {
  using namespace std::string_literals;
  // Only the name's length limits what is read; the note runs to the end of the bytes whatever its
  // own length says. In "-005abcdefgh" the first field counts as 0, so the name is empty, "abcd"
  // is taken as the note's length field and "efgh" is left as the note.
  struct Case {
    std::string received, name, note;
  } cases[] = {
      {"0003Bob0002Hi", "Bob", "Hi"},
      {"00000000", "", ""},
      {"", "", ""},
      {"0003Bo", "Bo", ""},            // cut inside the name
      {"0003Bob00", "Bob", ""},        // cut inside the note length
      {"0003Bob0099Hi", "Bob", "Hi"},  // the end of the bytes ends the note
      {"0003Bob0002Hi and more", "Bob", "Hi and more"},
      {" 3  Bob0002Hi", "Bob", "Hi"},  // atoi-style: blanks, then digits
      {"3xyzBob0002Hi", "Bob", "Hi"},  // digits stop at the first other byte
      {"-005abcdefgh", "", "efgh"},    // negative length taken as 0
      {"9999" + std::string(20, 'n'), std::string(20, 'n'), ""},  // past the end
      {"abcdxyz", "", ""},                                        // no digits: empty name
      {"0002\xE1\n0001\xFF"s, "\xE1\n", "\xFF"},                  // bytes pass unchanged
  };
  for (const Case& c : cases) {
    NoteMessageReading reading = ReadNoteMessage(c.received);
    EXPECT_EQ(reading.name, c.name) << c.received;
    EXPECT_EQ(reading.note, c.note) << c.received;
  }
}

// The note starts after the name as its sender declared it, 4 + N + 4 bytes
// in, even where the name shown is cut at 511 bytes; a declared length past
// the bytes received leaves the note empty.
TEST(NoteMessage, StartsTheNoteAfterTheDeclaredNameEvenWhenTheNameIsCut) {
  // With 0600 the second length field stands at byte 604 and the note at 608, although only 511
  // bytes of name are shown. With 0900 before the same 600 letters the note would start at 908,
  // past the 610 bytes received, so it is empty.
  const std::string longName(600, 'n');
  struct Case {
    std::string received;
    std::size_t nameLength;
    std::string note;
  } cases[] = {
      {"0600" + longName + "0002Hi", 511, "Hi"},
      {"0512" + std::string(512, 'n') + "0002Hi", 511, "Hi"},
      {"0511" + std::string(511, 'n') + "0002Hi", 511, "Hi"},
      {"0900" + longName + "0002Hi", 511, ""},
      {"0700" + longName, 511, ""},
      {"0520" + std::string(515, 'n'), 511, ""},
  };
  for (const Case& c : cases) {
    NoteMessageReading reading = ReadNoteMessage(c.received);
    // The name expected is cut from the input itself, straight after its four length bytes. Only
    // those four are printed on failure, as the rows are hundreds of bytes long.
    EXPECT_EQ(reading.name, c.received.substr(4, c.nameLength)) << c.received.substr(0, 4);
    EXPECT_EQ(reading.note, c.note) << c.received.substr(0, 4);
  }
}

TEST(NoteMessage, IsCompleteByItsLengthFields) {
  // "0003Bob0002Hi" needs 4 + 3 + 4 + 2 = 13 bytes, so 12 are too few and a fourteenth does no
  // harm. Length fields must be four digits here: " 003" is not complete, though ReadNoteMessage
  // accepts blanks in a length.
  struct Case {
    std::string received;
    bool complete;
  } cases[] = {
      {"0003Bob0002Hi", true},  {"0003Bob0002H", false},  {"0003Bob00", false},
      {"00000000", true},       {"0000000", false},       {"000", false},
      {"0003Bob0002Hi!", true}, {" 003Bob0002Hi", false}, {"0003Bob00x2Hi", false},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(NoteMessageComplete(c.received), c.complete) << c.received;
  }
}

// The reply is switched on but no text or information line is chosen, so each test adds just what
// it is about. The other settings keep their defaults, which the empty case expects to contribute
// nothing. Minute 3 and second 7 show the zero padding in 14:03:07.
AnswerSettings AutoReplyOn() {
  AnswerSettings settings;
  settings.autoReply = true;
  settings.myName = "Ann";
  settings.versionText = "OS/2 1.12";
  settings.hour = 14;
  settings.minute = 3;
  settings.second = 7;
  return settings;
}

TEST(Answer, ComposesEveryVariant) {
  // Everything is chosen except the reply itself, which shows that autoReply overrules all the
  // other settings.
  AnswerSettings off = AutoReplyOn();
  off.autoReply = false;
  off.autoText = "Away";
  off.autoName = off.autoVersion = off.autoTime = true;

  AnswerSettings empty = AutoReplyOn();

  AnswerSettings textAndTime = AutoReplyOn();
  textAndTime.autoText = "Away\nBack at 3";
  textAndTime.autoTime = true;

  AnswerSettings nameOnly = AutoReplyOn();
  nameOnly.autoName = true;

  AnswerSettings textOnly = AutoReplyOn();
  textOnly.autoText = "Away";

  AnswerSettings all = AutoReplyOn();
  all.autoText = "Away\r\n";
  all.autoName = all.autoVersion = all.autoTime = true;

  // The marker appears only when an information line follows, so textOnly has none. It comes
  // directly after the text, whose own line breaks stay as they are. Name and version lines end
  // with a line feed, the time line, which comes last, does not.
  struct Case {
    AnswerSettings settings;
    std::string answer;
  } cases[] = {
      {off, "OK\r\n"},
      {empty, "OK\r\n"},
      {textAndTime, "OK\r\nAway\nBack at 3\xE1\n[At Local Time : ][14:03:07]"},
      {nameOnly, "OK\r\n\xE1\n[Received by : ][Ann]\n"},
      {textOnly, "OK\r\nAway"},
      {all,
       "OK\r\nAway\r\n\xE1\n[Received by : ][Ann]\n[Jotnet Version : ][OS/2 1.12]\n"
       "[At Local Time : ][14:03:07]"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(ComposeAnswer(c.settings), c.answer);
  }
}

TEST(Answer, CutsTheReplyTextToFitTheAnswerBuffer) {
  AnswerSettings settings = AutoReplyOn();
  settings.autoText = std::string(5000, 't');
  settings.autoName = true;
  std::string answer = ComposeAnswer(settings);
  const std::string information = "\xE1\n[Received by : ][Ann]\n";
  // The reply text gives way, not the information: the answer fills the buffer to its last byte
  // and still ends with the whole name line.
  EXPECT_EQ(answer.size(), ANSWER_BUFFER);
  EXPECT_EQ(answer.substr(answer.size() - information.size()), information);
}

TEST(Answer, IsReadAsDeliveredOnlyWhenItBeginsWithOK) {
  // The first two bytes decide, in capitals only. The body starts at the fifth byte whatever the
  // third and fourth are, so "OKxy" is delivered with an empty body, as is a bare "OK".
  struct Case {
    std::string answer;
    bool delivered;
    std::string body;
  } cases[] = {
      {"OK\r\n", true, ""},  {"OK", true, ""}, {"OKxy", true, ""}, {"OK\r\nAway", true, "Away"},
      {"ok\r\n", false, ""}, {"O", false, ""}, {"", false, ""},    {"KO\r\n", false, ""},
  };
  for (const Case& c : cases) {
    AnswerReading reading = ReadAnswer(c.answer);
    EXPECT_EQ(reading.delivered, c.delivered) << c.answer;
    EXPECT_EQ(reading.body, c.body) << c.answer;
  }
}

TEST(AutoReplyBody, ReadsTheReplyTextAndInformationLines) {
  // The body is what follows the OK line. Line feeds within the reply text do not end it, only
  // 0xE1 with a line feed directly after it does. Lines with no second bracketed part, such as [A]
  // and [], leave the fields empty.
  struct Case {
    std::string body, replyText, receivedBy, version, localTime;
  } cases[] = {
      {"Away", "Away", "", "", ""},
      {"\xE1\n[Received by : ][Ann]\n", "", "Ann", "", ""},
      {"Away\nBack at 3\xE1\n[At Local Time : ][14:03:07]", "Away\nBack at 3", "", "", "14:03:07"},
      {"Hi\xE1\n[Received by : ][Ann]\n[Jotnet Version : ][OS/2 1.12]\n[At Local Time : "
       "][09:00:00]",
       "Hi", "Ann", "OS/2 1.12", "09:00:00"},
      // A UTF-8 lead byte 0xE1 that no line feed follows is text, not the marker.
      {"caf\xE1\xBA\xBD ok\xE1\n[Received by : ][Ann]", "caf\xE1\xBA\xBD ok", "Ann", "", ""},
      {"caf\xE1\xBA\xBD", "caf\xE1\xBA\xBD", "", "", ""},
      // The second line lacks its closing ']': the first line's field stands.
      {"\xE1\n[Received by : ][Ann]\n[At Local Time : ][14:03", "", "Ann", "", ""},
      {"\xE1\n[Received by : ][Ann]\n[At Local Time ", "", "Ann", "", ""},
      // Lines of another kind are ignored; control bytes after the marker skipped.
      {"\xE1\n\r\n[Xtra : ][x]\n[Received by : ][Ann]", "", "Ann", "", ""},
      {"\xE1\n", "", "", "", ""},
      {"\xE1\n[A]", "", "", "", ""},
      {"\xE1\n[]", "", "", "", ""},
  };
  for (const Case& c : cases) {
    AutoReplyReading reading = ReadAutoReplyBody(c.body);
    EXPECT_EQ(reading.replyText, c.replyText) << c.body;
    EXPECT_EQ(reading.receivedBy, c.receivedBy) << c.body;
    EXPECT_EQ(reading.version, c.version) << c.body;
    EXPECT_EQ(reading.localTime, c.localTime) << c.body;
  }
}

// Every line read, with its label, in order; the fields take the last line
// of their kind, and a line of a kind with an empty value still counts.
TEST(AutoReplyBody, KeepsEveryLineReadWithItsLabel) {
  using Lines = std::vector<std::pair<std::string, std::string>>;
  // Labels keep their trailing " : ", and a line of unknown kind or with an empty label is listed
  // too. A broken line ends the list: after the version line without its closing bracket, the
  // well-formed time line is not expected either.
  struct Case {
    std::string body;
    Lines lines;
    bool hasLocalTime, hasReceivedBy, hasVersion;
  } cases[] = {
      {"Away", {}, false, false, false},
      {"\xE1\n[Received by : ][Ann]\n[Jotnet Version : ][OS/2 1.12]\n[At Local Time : ][09:00:00]",
       {{"Received by : ", "Ann"},
        {"Jotnet Version : ", "OS/2 1.12"},
        {"At Local Time : ", "09:00:00"}},
       true,
       true,
       true},
      {"\xE1\n[Zone : ][UTC]\n[Received by : ][]",
       {{"Zone : ", "UTC"}, {"Received by : ", ""}},
       false,
       true,
       false},
      {"\xE1\n[Received by : ][Ann]\n[Jotnet Version : OS/2\n[At Local Time : ][10:15:00]",
       {{"Received by : ", "Ann"}},
       false,
       true,
       false},
      {"\xE1\n[Received by : ]", {}, false, false, false},
      {"\xE1\n[][x]", {{"", "x"}}, false, false, false},
  };
  for (const Case& c : cases) {
    AutoReplyReading reading = ReadAutoReplyBody(c.body);
    // Turned into pairs so that one comparison covers labels, values, order and number of lines.
    Lines lines;
    for (const InformationLine& line : reading.lines) {
      lines.emplace_back(line.label, line.value);
    }
    EXPECT_EQ(lines, c.lines) << c.body;
    EXPECT_EQ(reading.hasLocalTime, c.hasLocalTime) << c.body;
    EXPECT_EQ(reading.hasReceivedBy, c.hasReceivedBy) << c.body;
    EXPECT_EQ(reading.hasVersion, c.hasVersion) << c.body;
  }
  // A label of just R counts as the received-by kind too, and as the later line it replaces Ann
  // with Bob.
  AutoReplyReading twice = ReadAutoReplyBody("\xE1\n[Received by : ][Ann]\n[R][Bob]");
  EXPECT_EQ(twice.receivedBy, "Bob");
}

}  // namespace

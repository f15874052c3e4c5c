// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The printed form of one host's outcome.
#include "sender/outcome_text.h"

#include <string_view>

#include "platform/text/shown_text.h"
#include "transport/status.h"
#include "transport/wire.h"

namespace {

// Room for any status text, as StatusText asks of its callers.
constexpr std::size_t STATUS_TEXT_CAPACITY = 256;

// What a close without an answer may mean: the receiving copy closes so a
// note it will not take.
constexpr const char* CLOSED_UNANSWERED_TEXT =
    "The recipient closed the connection without an answer: it may be refusing notes from this "
    "address for coming too fast (send again in a few seconds), have no room for another note, "
    "or not be a copy of Jotnet/2.";

// Every line of text, indented; line ends at the end of the text are not
// lines of their own.
void AppendIndentedLines(std::string text, std::string* printed) {
  while (!text.empty() && text.back() == '\n') {
    text.pop_back();
  }
  std::string_view rest = text;
  while (!rest.empty()) {
    const std::size_t end = rest.find('\n');
    const std::string_view line = rest.substr(0, end);
    *printed += line.empty() ? "" : "  ";
    *printed += line;
    *printed += '\n';
    rest = end == std::string_view::npos ? std::string_view() : rest.substr(end + 1);
  }
}

void AppendAutoReply(const std::string& prefix, std::string_view body, std::string* printed) {
  const AutoReplyReading reading = ReadAutoReplyBody(body);
  *printed += prefix + "Automatic reply:\n";
  AppendIndentedLines(ShownText(reading.replyText, LineBreaks::Kept), printed);
  for (const InformationLine& line : reading.lines) {
    AppendIndentedLines(ShownText(line.label) + ShownText(line.value), printed);
  }
}

}  // namespace

std::string OutcomeText(const std::string& host, const HostOutcome& outcome) {
  const std::string prefix = ShownText(host) + ": ";
  std::string printed;
  for (const auto& [code, value] : outcome.statuses) {
    char text[STATUS_TEXT_CAPACITY];
    StatusText(code, value, text, sizeof text);
    if (text[0] != '\0') {
      printed += prefix + text + "\n";
    }
  }
  if (outcome.closedUnanswered) {
    printed += prefix + CLOSED_UNANSWERED_TEXT + "\n";
  }
  if (outcome.hasAutoReply) {
    AppendAutoReply(prefix, outcome.autoReply, &printed);
  }
  return printed;
}

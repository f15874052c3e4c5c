// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Composing and cutting the request text of a send request.
#include "transport/request_text.h"

#include "settings/port_number.h"
#include "transport/transport.h"

namespace {

// Joins four fields into one text with three separators, and cuts such a text back into views. The
// cut goes by the first three separators, so one inside the recipient or name would shift the
// fields after it, while the note may hold them.
bool IsBlank(char c) {
  return c == ' ';
}

}  // namespace

bool ComposeRequestText(unsigned long port, std::string_view recipient, std::string_view name,
                        std::string_view note, std::string* text) {
  text->clear();
  std::string portText = std::to_string(port);
  // The 3 counts the separators: port 80, "host", "Al" and "hi" give 2+4+2+2+3 = 13, or 14 with
  // the zero. The longest text that passes is 4097.
  std::size_t length = portText.size() + recipient.size() + name.size() + note.size() + 3;
  if (length + 1 > REQUEST_TEXT_BUFFER) {
    return false;
  }
  text->reserve(length);
  *text += portText;
  *text += FIELD_SEPARATOR;
  *text += recipient;
  *text += FIELD_SEPARATOR;
  *text += name;
  *text += FIELD_SEPARATOR;
  *text += note;
  return true;
}

bool CutRequestFields(std::string_view text, RequestFields* fields) {
  std::size_t first = text.find(FIELD_SEPARATOR);
  if (first == std::string_view::npos) {
    return false;
  }
  std::size_t second = text.find(FIELD_SEPARATOR, first + 1);
  if (second == std::string_view::npos) {
    return false;
  }
  std::size_t third = text.find(FIELD_SEPARATOR, second + 1);
  if (third == std::string_view::npos) {
    return false;
  }
  // Fields are written only once all three separators are found, and they point into text, which
  // must outlive them.
  fields->port = text.substr(0, first);
  std::string_view recipient = text.substr(first + 1, second - first - 1);
  std::size_t start = 0;
  while (start < recipient.size() && IsBlank(recipient[start])) {
    ++start;
  }
  recipient.remove_prefix(start);
  // "  bob x" becomes "bob"; a recipient of blanks alone becomes empty, and the cut still
  // succeeds.
  fields->recipient = recipient.substr(0, recipient.find(' '));
  fields->name = text.substr(second + 1, third - second - 1);
  fields->note = text.substr(third + 1);
  return true;
}

unsigned short RequestPort(std::string_view port) {
  return ParsePort(port, PortSyntax::LeadingNumber);
}

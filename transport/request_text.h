// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The request text a window hands to a send worker: port, recipient, sender
// name and note joined by FIELD_SEPARATOR, and how the worker cuts it apart.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

// The buffer a request text is composed in, terminating zero included.
constexpr std::size_t REQUEST_TEXT_BUFFER = 4098;

// "%d" FF recipient FF name FF note. False, with text left empty, when the
// text and its zero would not fit REQUEST_TEXT_BUFFER.
bool ComposeRequestText(unsigned long port, std::string_view recipient, std::string_view name,
                        std::string_view note, std::string* text);

struct RequestFields {
  std::string_view port;
  std::string_view recipient;  // Leading blanks skipped, cut at its first blank.
  std::string_view name;
  std::string_view note;  // The rest; later separators belong to the note.
};

// Cuts a request text (its bytes up to, not including, its zero). False when
// it holds fewer than three separators: such a text is never carried out.
bool CutRequestFields(std::string_view text, RequestFields* fields);

// The port field's value as atoi reads it (ParsePort with
// PortSyntax::LeadingNumber), or 0 when out of the port range.
unsigned short RequestPort(std::string_view port);

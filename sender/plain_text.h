// Text that came from a peer, made fit to print on a terminal as plain text.
#pragma once

#include <string>
#include <string_view>

// bytes as UTF-8 that a terminal shows as it stands. Bytes that are valid
// UTF-8 are read as UTF-8, any others as Latin-1, as the program's windows
// read them. A carriage return and line feed, or a carriage return alone,
// becomes a line feed; tabs stay; every other control character (C0, DEL
// and C1, which would move the cursor or start an escape sequence) becomes
// '?'.
std::string PlainText(std::string_view bytes);

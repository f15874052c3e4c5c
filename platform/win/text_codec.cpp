// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/text_codec.h"

#include <cstring>
#include <string_view>

#include "platform/text/utf8.h"

namespace {

// Length in bytes of the longest prefix of text (at most limit bytes) that
// does not end inside a UTF-8 sequence.
std::size_t CharacterBoundary(const QByteArray& text, std::size_t limit) {
  return CutAtCharacter(std::string_view(text.constData(), static_cast<std::size_t>(text.size())),
                        limit)
      .size();
}

}  // namespace

bool IsValidUtf8(const char* bytes, std::size_t length) {
  return IsValidUtf8(std::string_view(bytes, length));
}

QString TextFromBytes(const char* bytes, std::size_t length) {
  // Goes through whole code points; QString then stores those above U+FFFF as two units.
  const std::u32string codes = DecodeText(std::string_view(bytes, length));
  return QString::fromUcs4(codes.data(), static_cast<qsizetype>(codes.size()));
}

QString TextFromBytes(PCSZ text) {
  if (text == nullptr)
    return QString();
  // Reads up to the first zero byte; text that contains zeros needs the overload with a length.
  return TextFromBytes(text, std::strlen(text));
}

QByteArray BytesFromText(const QString& text) {
  return text.toUtf8();
}

LONG CopyTextToBuffer(const QByteArray& text, LONG bufferSize, PSZ buffer) {
  if (buffer == nullptr || bufferSize <= 0)
    return 0;
  // One byte is kept for the terminator. With a buffer of 5, "aéé" (5 bytes) may use 4, which
  // would split the second "é", so 3 bytes are copied and the zero goes to index 3.
  const std::size_t length = CharacterBoundary(text, static_cast<std::size_t>(bufferSize) - 1);
  std::memcpy(buffer, text.constData(), length);
  buffer[length] = '\0';
  return static_cast<LONG>(length);
}

QString TruncateToBytes(const QString& text, std::size_t limit) {
  const QByteArray bytes = BytesFromText(text);
  // The limit counts UTF-8 bytes, not QString units: "éé" is 4 bytes, so a limit of 3 leaves "é".
  if (static_cast<std::size_t>(bytes.size()) <= limit)
    return text;
  return QString::fromUtf8(bytes.constData(),
                           static_cast<qsizetype>(CharacterBoundary(bytes, limit)));
}

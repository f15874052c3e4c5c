#include "platform/win/text_codec.h"

#include <cstring>

namespace {

// Length of the UTF-8 sequence that starts with lead, or 0 for a byte that
// cannot start one.
int SequenceLength(unsigned char lead) {
  if (lead < 0x80)
    return 1;
  if (lead >= 0xC2 && lead <= 0xDF)
    return 2;
  if (lead >= 0xE0 && lead <= 0xEF)
    return 3;
  if (lead >= 0xF0 && lead <= 0xF4)
    return 4;
  return 0;
}

bool IsContinuation(unsigned char byte) {
  return (byte & 0xC0) == 0x80;
}

// Length in bytes of the longest prefix of text (at most limit bytes) that
// does not end inside a UTF-8 sequence.
std::size_t CharacterBoundary(const QByteArray& text, std::size_t limit) {
  if (static_cast<std::size_t>(text.size()) <= limit)
    return text.size();
  std::size_t end = limit;
  while (end > 0 && IsContinuation(static_cast<unsigned char>(text[end])))
    --end;
  return end;
}

}  // namespace

bool IsValidUtf8(const char* bytes, std::size_t length) {
  const auto* data = reinterpret_cast<const unsigned char*>(bytes);
  std::size_t i = 0;
  while (i < length) {
    const int size = SequenceLength(data[i]);
    if (size == 0 || i + size > length)
      return false;
    for (int k = 1; k < size; ++k) {
      if (!IsContinuation(data[i + k]))
        return false;
    }
    // Overlong three- and four-byte forms, surrogates and code points past
    // U+10FFFF are not valid UTF-8.
    if (size == 3 && data[i] == 0xE0 && data[i + 1] < 0xA0)
      return false;
    if (size == 3 && data[i] == 0xED && data[i + 1] >= 0xA0)
      return false;
    if (size == 4 && data[i] == 0xF0 && data[i + 1] < 0x90)
      return false;
    if (size == 4 && data[i] == 0xF4 && data[i + 1] >= 0x90)
      return false;
    i += size;
  }
  return true;
}

QString TextFromBytes(const char* bytes, std::size_t length) {
  const auto size = static_cast<qsizetype>(length);
  if (IsValidUtf8(bytes, length))
    return QString::fromUtf8(bytes, size);
  return QString::fromLatin1(bytes, size);
}

QString TextFromBytes(PCSZ text) {
  if (text == nullptr)
    return QString();
  return TextFromBytes(text, std::strlen(text));
}

QByteArray BytesFromText(const QString& text) {
  return text.toUtf8();
}

LONG CopyTextToBuffer(const QByteArray& text, LONG bufferSize, PSZ buffer) {
  if (buffer == nullptr || bufferSize <= 0)
    return 0;
  const std::size_t length = CharacterBoundary(text, static_cast<std::size_t>(bufferSize) - 1);
  std::memcpy(buffer, text.constData(), length);
  buffer[length] = '\0';
  return static_cast<LONG>(length);
}

QString TruncateToBytes(const QString& text, std::size_t limit) {
  const QByteArray bytes = BytesFromText(text);
  if (static_cast<std::size_t>(bytes.size()) <= limit)
    return text;
  return QString::fromUtf8(bytes.constData(),
                           static_cast<qsizetype>(CharacterBoundary(bytes, limit)));
}

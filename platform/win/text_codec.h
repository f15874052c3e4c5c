// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Internal to the window layer: the text codec of the widget edge.
//
// Text crosses the widget edge as bytes. Bytes that form valid UTF-8 are
// decoded as UTF-8; anything else is taken as Latin-1, since older peers
// send 8-bit code pages. Text read back from a widget is always UTF-8.
#pragma once

#include <QByteArray>
#include <QString>
#include <cstddef>

#include "platform/types.h"

bool IsValidUtf8(const char* bytes, std::size_t length);
QString TextFromBytes(const char* bytes, std::size_t length);
QString TextFromBytes(PCSZ text);  // nullptr gives the empty text.
QByteArray BytesFromText(const QString& text);

// Copies text into buffer (bufferSize bytes, zero-terminated), cutting it at
// a character boundary so that a cut never leaves half a UTF-8 sequence.
// Returns the number of bytes copied without the terminator.
LONG CopyTextToBuffer(const QByteArray& text, LONG bufferSize, PSZ buffer);

// The longest prefix of text that fits in limit bytes, cut at a character
// boundary.
QString TruncateToBytes(const QString& text, std::size_t limit);

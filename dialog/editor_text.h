// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// Moving text in and out of a multi-line entry field through its transfer
// buffer, in the field's export form (line breaks as CR LF).
#pragma once

#include <cstddef>

#include "platform/win/pmwin.h"

// The size of the transfer buffer both directions use.
constexpr ULONG EDITOR_TRANSFER_SIZE = 65535;

// The whole text of the field in its export form, in a new malloc block
// with a zero after it; the caller frees it. *length gets the text's
// length. nullptr when no block could be had.
char* ExportEditorText(HWND window, ULONG controlId, std::size_t* length);

// Inserts text (length bytes) into the field at position, in parts of at
// most one transfer buffer; the field moves the insertion point past each
// part. Returns the number of bytes handed to the field, 0 when no
// transfer buffer could be had.
std::size_t ImportEditorText(HWND window, ULONG controlId, IPT position, const char* text,
                             std::size_t length);

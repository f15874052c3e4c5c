// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "dialog/editor_text.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

namespace {

// Gives the field the transfer buffer, or takes it back (nullptr): the field
// must not keep a buffer that is about to be released.
void SetTransferBuffer(HWND window, ULONG controlId, char* buffer) {
  // Taking the buffer back sends size 0 along with the null pointer, so the field is left with
  // neither.
  WinSendDlgItemMsg(window, controlId, MLM_SETIMPORTEXPORT, MPFROMP(buffer),
                    MPFROMLONG(buffer != nullptr ? EDITOR_TRANSFER_SIZE : 0));
}

}  // namespace

char* ExportEditorText(HWND window, ULONG controlId, std::size_t* length) {
  *length = 0;
  // The count is of the export form, where a line break takes two bytes, and 0xFFFFFFFF asks for
  // everything up to the end of the text.
  const auto total = static_cast<std::size_t>(WinSendDlgItemMsg(
      window, controlId, MLM_QUERYFORMATTEXTLENGTH, MPVOID, MPFROMLONG(0xFFFFFFFF)));
  auto* result = static_cast<char*>(std::malloc(total + 1));
  auto* transfer = static_cast<char*>(std::malloc(EDITOR_TRANSFER_SIZE));
  // One branch serves either failure, since free accepts a null pointer.
  if (result == nullptr || transfer == nullptr) {
    std::free(result);
    std::free(transfer);
    return nullptr;
  }
  SetTransferBuffer(window, controlId, transfer);
  LONG position = 0;
  std::size_t have = 0;
  while (have < total) {
    // Set afresh on each pass, because the export writes back through both pointers. A total of
    // 100000 asks for 65535 bytes, then 34465.
    ULONG wanted = static_cast<ULONG>(std::min<std::size_t>(total - have, EDITOR_TRANSFER_SIZE));
    const auto delivered = static_cast<std::size_t>(
        WinSendDlgItemMsg(window, controlId, MLM_EXPORT, MPFROMP(&position), MPFROMP(&wanted)));
    // Without this stop, a field that delivers less than it announced would keep the loop running;
    // *length then tells the shorter size.
    if (delivered == 0) {
      break;
    }
    // Keeps the copy inside result, whatever count the field reports.
    const std::size_t taken = std::min(delivered, total - have);
    std::memcpy(result + have, transfer, taken);
    have += taken;
  }
  SetTransferBuffer(window, controlId, nullptr);
  std::free(transfer);
  result[have] = '\0';
  *length = have;
  return result;
}

std::size_t ImportEditorText(HWND window, ULONG controlId, IPT position, const char* text,
                             std::size_t length) {
  auto* transfer = static_cast<char*>(std::malloc(EDITOR_TRANSFER_SIZE));
  if (transfer == nullptr) {
    return 0;
  }
  SetTransferBuffer(window, controlId, transfer);
  std::size_t handed = 0;
  // At least one import, so that an empty text still reaches the field.
  do {
    const std::size_t part = std::min<std::size_t>(length - handed, EDITOR_TRANSFER_SIZE);
    std::memcpy(transfer, text + handed, part);
    // The field advances this local position, so the next part lands behind this one; the caller's
    // value stays as it was.
    WinSendDlgItemMsg(window, controlId, MLM_IMPORT, MPFROMP(&position),
                      MPFROMLONG(static_cast<ULONG>(part)));
    handed += part;
  } while (handed < length);
  SetTransferBuffer(window, controlId, nullptr);
  std::free(transfer);
  return handed;
}

// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The account the install tests run the installed program as.
#include "tests/install/command.h"

#include <pwd.h>

namespace install_check {

std::optional<Account> NobodyAccount() {
  const passwd* entry = ::getpwnam("nobody");
  if (entry == nullptr || entry->pw_uid == 0) {
    return std::nullopt;
  }
  return Account{entry->pw_uid, entry->pw_gid};
}

}  // namespace install_check

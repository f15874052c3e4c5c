// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The recent recipients of the note windows.
#include "windows/recipient_names.h"

#include <deque>

namespace {

struct Recipient {
  HWND window;
  ULONG port;
  std::string host;
  std::string displayName;
};

// Enough for every note a user sends in the time a failure takes to be
// reported (the transport's deadlines), without growing for ever.
constexpr std::size_t RECIPIENTS_KEPT = 256;

std::deque<Recipient>& Recipients() {
  static std::deque<Recipient> recipients;
  return recipients;
}

// One host as the send worker takes it from the request: leading blanks
// skipped, cut at its first blank.
std::string_view WorkerForm(std::string_view host) {
  const std::size_t start = host.find_first_not_of(' ');
  if (start == std::string_view::npos) {
    return {};
  }
  host.remove_prefix(start);
  return host.substr(0, host.find(' '));
}

}  // namespace

void RememberRecipients(HWND window, ULONG port, std::string_view hosts,
                        std::string_view displayName) {
  while (!hosts.empty()) {
    const std::size_t end = hosts.find(';');
    const std::string_view host = WorkerForm(hosts.substr(0, end));
    hosts = end == std::string_view::npos ? std::string_view() : hosts.substr(end + 1);
    if (host.empty()) {
      continue;
    }
    Recipients().push_back({window, port, std::string(host), std::string(displayName)});
    if (Recipients().size() > RECIPIENTS_KEPT) {
      Recipients().pop_front();
    }
  }
}

std::string RecipientName(HWND window, ULONG port, std::string_view recipient) {
  for (auto it = Recipients().rbegin(); it != Recipients().rend(); ++it) {
    if (it->window == window && it->port == port && it->host == recipient) {
      return it->displayName;
    }
  }
  return {};
}

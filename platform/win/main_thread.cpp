// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

#include "platform/win/main_thread.h"

#include <cstdio>
#include <cstdlib>
#include <thread>

namespace {

// Written only before other threads exist; other threads only compare.
std::thread::id mainThread = std::this_thread::get_id();

}  // namespace

bool IsMainThread() {
  return std::this_thread::get_id() == mainThread;
}

void SetMainThread() {
  mainThread = std::this_thread::get_id();
}

void AssertMainThread(const char* entryPoint) {
  if constexpr (kMainThreadChecks) {
    if (!IsMainThread()) {
      std::fprintf(stderr, "window layer: %s called off the main thread\n", entryPoint);
      std::abort();
    }
  }
}

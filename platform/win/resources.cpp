// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The registered resource set: where templates, menus and pointers come from.
#include "platform/win/dialog_template.h"

namespace {

ResourceSet registered{};
bool haveResources = false;

}  // namespace

void WinRegisterResources(const ResourceSet& resources) {
  registered = resources;
  haveResources = true;
}

const ResourceSet* WinQueryResources() {
  return haveResources ? &registered : nullptr;
}

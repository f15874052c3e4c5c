// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's own resources: its dialog templates, popup menu, pointers
// and help table.
#pragma once

// Registers the program's resource set with the window layer
// (WinRegisterResources) and makes its icons available. Call once after
// WinInitialize and before the first window is loaded; calling it again is
// harmless.
void RegisterProgramResources();

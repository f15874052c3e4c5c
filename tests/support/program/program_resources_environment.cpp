// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// For the test programs that run on the program's own resources (dialog
// templates, menu, icons, help table): they are registered with the window
// layer once the window system is up, as start-up registers them.
#include <gtest/gtest.h>

#include "resources/program_resources.h"

namespace {

class ProgramResourcesEnvironment : public testing::Environment {
 public:
  void SetUp() override { RegisterProgramResources(); }
};

// GoogleTest takes the environment; registered before main() runs.
testing::Environment* const resourcesEnvironment =
    testing::AddGlobalTestEnvironment(new ProgramResourcesEnvironment);

}  // namespace

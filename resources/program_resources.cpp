// SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
// SPDX-License-Identifier: GPL-3.0-or-later

// The program's resource set: lookups over the template, menu, pointer and
// help tables, registered with the window layer at start-up.
#include "resources/program_resources.h"

#include <QtGlobal>

#include "platform/win/dialog_template.h"
#include "resources/program_tables.h"
#include "resources/template_tables.h"

// The icons are a Qt resource compiled into this static library, whose
// initialiser the linker would drop unless it is called. Q_INIT_RESOURCE
// names a function at global scope, so it is called from outside every
// namespace.
static void InitialiseIconResources() {
  Q_INIT_RESOURCE(icons);
}

namespace {

const DialogTemplate* const kTemplates[] = {
    &kMainWindowTemplate,       &kSendNoteTemplate,      &kConfigWindowTemplate,
    &kReceivedNoteTemplate,     &kReplyTemplate,         &kUserPageTemplate,
    &kDebugPageTemplate,        &kSetupPageTemplate,     &kNamesPageTemplate,
    &kAutoReplyDisplayTemplate, &kAutoReplyPageTemplate, &kAboutBoxTemplate,
    &kThreadsPageTemplate,      &kHistoryTemplate,
    &kNetworkCopiesTemplate,
};

const DialogTemplate* FindDialog(ULONG id) {
  for (const DialogTemplate* dialog : kTemplates) {
    if (dialog->id == id) {
      return dialog;
    }
  }
  return nullptr;
}

const MenuTemplate* FindMenu(ULONG id) {
  return id == kMainPopupMenu.id ? &kMainPopupMenu : nullptr;
}

const HelpTable* FindHelpTable(ULONG id) {
  return id == kProgramHelpTable.id ? &kProgramHelpTable : nullptr;
}

const ResourceSet kProgramResources = {FindDialog, FindMenu, ProgramPointerPath, FindHelpTable};

}  // namespace

void RegisterProgramResources() {
  static const bool iconsInitialised = (InitialiseIconResources(), true);
  (void)iconsInitialised;
  WinRegisterResources(kProgramResources);
}

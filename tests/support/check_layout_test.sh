#!/usr/bin/env bash
# Runs the layout check on a small tree that breaks each of its rules once
# beside includes that are allowed, and expects exactly the breaks to be
# reported; then on the allowed part alone, which must pass.
# Usage: check_layout_test.sh path/to/check-layout.sh
set -uo pipefail

check=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0

# put FILE LINE... writes the lines into FILE below the tree.
put() {
  local file=$tree/$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

put platform/types.h '// Public: types.'
put platform/win/pmwin.h '// Public: calls.' '#include "platform/types.h"'
put platform/win/window.h '// Internal to the window layer: objects.' '#include <QWidget>'
put platform/win/seams.h '// Public to tests: seams.' '#include "platform/win/pmwin.h"'
put platform/win/window.cpp '#include "platform/win/window.h"' '#include "platform/win/seams.h"'
put platform/desktop/tray.h '// Public: the tray.' '#include "platform/win/pmwin.h"'
put platform/desktop/tray.cpp '#include "platform/desktop/tray.h"' '#include "platform/win/window.h"'
put settings/profile.cpp '#include "platform/win/pmwin.h"' '#include "settings/profile.h"'
put settings/profile.h '// Profile.'
put resources/tables.h '#include "platform/win/pmwin.h"'
put transport/wire.h '#include "settings/profile.h"' '#include "resources/tables.h"'
put dialog/dialog.h '#include "transport/wire.h"'
put book/list.h '#include "platform/win/pmwin.h"' '#include "settings/profile.h"'
put windows/note.h '#include "dialog/dialog.h"' '#include "book/list.h"'
put config/page.h '#include "dialog/dialog.h"' '#include "book/list.h"'
put shell/main.cpp '#include "windows/note.h"' '#include "config/page.h"' '#include <cstdio>'
put tests/platform/window_test.cpp '#include "platform/win/window.h"'
put tests/shell/main_test.cpp '#include "platform/win/seams.h"' '#include "shell/main.h"'
put bench/bench.cpp '#include "tests/support/helper.h"'
# A header whose banner follows its licence lines.
# REUSE-IgnoreStart
put platform/win/licensed.h '// SPDX-FileCopyrightText: 2026 Someone' \
  '// SPDX-License-Identifier: GPL-3.0-or-later' '' '// Public: calls.'
# REUSE-IgnoreEnd
put settings/licensed.cpp '#include "platform/win/licensed.h"'
put build/junk.cpp '#include "platform/win/window.h"'
put platform/CMakeLists.txt '# The window system.' 'jotnet_library(jotnet_win DIRS win' '  LIBS Qt6::Widgets)'
put settings/CMakeLists.txt 'jotnet_library(jotnet_settings LIBS jotnet_win) # profile'
put resources/CMakeLists.txt 'jotnet_library(jotnet_resources LIBS jotnet_win)'
put transport/CMakeLists.txt 'jotnet_library(jotnet_transport LIBS jotnet_settings jotnet_resources)'
put dialog/CMakeLists.txt 'jotnet_library(jotnet_dialog LIBS jotnet_transport)'
put build-asan/junk.cpp '#include "platform/win/window.h"'

if ! output=$(bash "$check" "$tree" 2>&1); then
  echo "the allowed tree fails:"
  echo "$output"
  failures=$((failures + 1))
fi

put platform/win/bare.h '#include "platform/types.h"'
put platform/win/leaky.h '// Public: leaks.' '#include <QString>' '#include "platform/win/window.h"'
put platform/win/leaky_seams.h '// Public: leaks.' '#include "platform/win/seams.h"'
put settings/bad.cpp '#include "platform/win/window.h"' '#include "platform/win/seams.h"' \
  '#include "resources/tables.h"' '#include "transport/wire.h"' '#include "platform/win/gone.h"' \
  '#include "local.h"'
put windows/bad.cpp '#include "config/page.h"' '#include "shell/main.h"'
put config/bad.cpp '#include "windows/note.h"'
put book/bad.cpp '#include "dialog/dialog.h"'
put resources/bad.cpp '#include "settings/profile.h"'
put shell/bad.cpp '#include "tests/support/helper.h"'
put tests/shell/bad_test.cpp '#include "platform/win/window.h"'
put extra/tool.cpp '#include "platform/types.h"'
put platform/win/up.cpp '#include "platform/desktop/tray.h"'
put platform/odd/thing.cpp '#include "platform/win/pmwin.h"'
put resources/CMakeLists.txt 'jotnet_library(jotnet_resources LIBS jotnet_win jotnet_dialog)'
put config/CMakeLists.txt 'jotnet_library(jotnet_config LIBS jotnet_dialog jotnet_transport)'

expected=(
  'platform/win/bare.h:1: no banner'
  'platform/win/leaky.h:2: a header marked public includes the Qt header <QString>'
  'platform/win/leaky.h:3: a header marked public includes platform/win/window.h, which is marked internal'
  'platform/win/leaky_seams.h:2: a header marked public includes platform/win/seams.h, which is marked tests'
  'settings/bad.cpp:1: includes platform/win/window.h, which is internal to the window layer'
  'settings/bad.cpp:2: includes platform/win/seams.h, which is for tests only'
  'settings/bad.cpp:3: settings/ (rank 1) includes resources/tables.h from resources/ (rank 1)'
  'settings/bad.cpp:4: settings/ (rank 1) includes transport/wire.h from transport/ (rank 2)'
  'settings/bad.cpp:5: includes platform/win/gone.h, which does not exist'
  'settings/bad.cpp:6: includes "local.h" without its folder'
  'windows/bad.cpp:1: windows/ (rank 4) includes config/page.h from config/ (rank 4)'
  'windows/bad.cpp:2: windows/ (rank 4) includes shell/main.h from shell/ (rank 5)'
  'config/bad.cpp:1: config/ (rank 4) includes windows/note.h from windows/ (rank 4)'
  'book/bad.cpp:1: book/ (rank 3) includes dialog/dialog.h from dialog/ (rank 3)'
  'resources/bad.cpp:1: resources/ (rank 1) includes settings/profile.h from settings/ (rank 1)'
  'shell/bad.cpp:1: includes tests/support/helper.h from tests/, which shell/ may not use'
  'tests/shell/bad_test.cpp:1: includes platform/win/window.h, which is internal to the window layer'
  'extra/: a folder with sources but without a rank'
  'platform/win/up.cpp:1: platform/win/ includes platform/desktop/tray.h from platform/desktop/, a layer above it'
  "platform/odd/thing.cpp:1: platform/odd/ has no rank among the platform's layers"
  'resources/CMakeLists.txt: the library of resources/ links jotnet_dialog of dialog/, which is not below it'
  'config/CMakeLists.txt: the library of config/ links jotnet_transport, but no file of config/ includes transport/'
  "config/CMakeLists.txt: config/ includes book/ but its library does not link book/'s"
)

output=$(bash "$check" "$tree" 2>&1)
status=$?
if [[ $status -ne 1 ]]; then
  echo "the broken tree gives status $status, not 1"
  failures=$((failures + 1))
fi
for line in "${expected[@]}"; do
  if ! grep -qF -- "$line" <<<"$output"; then
    echo "not reported: $line"
    failures=$((failures + 1))
  fi
done
reported=$(grep -c ': ' <<<"$output")
if [[ $reported -ne ${#expected[@]} ]]; then
  echo "reported $reported violations, expected ${#expected[@]}:"
  echo "$output"
  failures=$((failures + 1))
fi

if ((failures > 0)); then
  exit 1
fi
echo "the layout check reports every break and nothing else"

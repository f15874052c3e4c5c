#!/usr/bin/env bash
# Runs the licence-header script on a small git tree with a file of each
# comment form, and expects each to get its two lines in its own form and
# place (after a "#!" line or an XML declaration), a file that has them and
# a covered picture to stay as they are, a second run to change nothing,
# and a file of unknown kind to be named with exit status 1.
# Usage: add_license_headers_test.sh path/to/add-license-headers.sh
set -uo pipefail
# The licence lines below are the fixture's, not this file's.
# REUSE-IgnoreStart

script=$1
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
failures=0
C="SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers"
L="SPDX-License-Identifier: GPL-3.0-or-later"

# put FILE LINE... writes the lines into FILE below the tree.
put() {
  local file=$tree/$1
  shift
  mkdir -p "$(dirname "$file")"
  printf '%s\n' "$@" >"$file"
}

# expect FILE LINE... fails unless FILE holds exactly the lines.
expect() {
  local file=$1
  shift
  if ! diff <(printf '%s\n' "$@") "$tree/$file" >/dev/null; then
    echo "$file is not as expected:"
    diff <(printf '%s\n' "$@") "$tree/$file"
    failures=$((failures + 1))
  fi
}

put shell/main.cpp '// The entry point.' 'int main() {}'
put scripts/run.sh '#!/bin/sh' '# Runs it.' 'exec true'
chmod 755 "$tree/scripts/run.sh"
put sub/CMakeLists.txt 'add_library(x x.cpp)'
put packaging/tool.1 '.TH TOOL 1' '.SH NAME'
put packaging/x.metainfo.xml '<?xml version="1.0"?>' '<component/>'
put debian/control 'Source: x'
put done.h "// $C" "// $L" '#pragma once'
put icon.svg '<svg/>'
(cd "$tree" && git init -q && git add -A)

bash "$script" "$tree" >/dev/null
status=$?
[ $status -eq 0 ] || { echo "the script ended with $status"; failures=$((failures + 1)); }
expect shell/main.cpp "// $C" "// $L" '' '// The entry point.' 'int main() {}'
expect scripts/run.sh '#!/bin/sh' "# $C" "# $L" '' '# Runs it.' 'exec true'
[ -x "$tree/scripts/run.sh" ] || { echo "run.sh lost its mode"; failures=$((failures + 1)); }
expect sub/CMakeLists.txt "# $C" "# $L" '' 'add_library(x x.cpp)'
expect packaging/tool.1 ".\\\" $C" ".\\\" $L" '.TH TOOL 1' '.SH NAME'
expect packaging/x.metainfo.xml '<?xml version="1.0"?>' "<!-- $C -->" \
  '<!-- SPDX-License-Identifier: FSFAP -->' '' '<component/>'
expect debian/control "# $C" "# $L" 'Source: x'
expect done.h "// $C" "// $L" '#pragma once'
expect icon.svg '<svg/>'

(cd "$tree" && git add -A && git -c user.name=test -c user.email=test@example.invalid commit -qm one)
bash "$script" "$tree" >/dev/null
if [ -n "$(cd "$tree" && git status --porcelain)" ]; then
  echo "a second run changed the tree:"
  (cd "$tree" && git status --porcelain)
  failures=$((failures + 1))
fi

put data.bin 'no comment form'
output=$(bash "$script" "$tree")
status=$?
if [ $status -ne 1 ] || [[ $output != *"no comment form for data.bin"* ]]; then
  echo "a file of unknown kind gave status $status and: $output"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "the licence lines went where they belong"
exit $((failures > 0))
# REUSE-IgnoreEnd

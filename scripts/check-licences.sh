#!/usr/bin/env bash
# Checks that every file of the tree says who holds its copyright and under
# which licence, and that each licence named has its text in LICENSES/, as
# the REUSE tool reads them (the lines at the top of each file, and
# .reuse/dep5 for the files that take no comment). Build folders and what
# git ignores are left out.
#
#   bash scripts/check-licences.sh [ROOT]
#
# Exit status 0 when the tree is clean, 1 otherwise, 77 (skipped) when the
# tool is not installed.
set -uo pipefail
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}

if ! command -v reuse >/dev/null 2>&1; then
  echo "licence check skipped: reuse is not installed (scripts/install-deps.sh test installs it)"
  exit 77
fi
cd "$root" || exit 2
reuse lint

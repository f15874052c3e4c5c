#!/usr/bin/env bash
# REUSE-IgnoreStart
# Puts the licence lines at the top of every file of the tree that can hold
# a comment and lacks them, in that file's comment form:
#
#   SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers
#   SPDX-License-Identifier: GPL-3.0-or-later
#
# (the AppStream metadata under the FSF's all-permissive licence, which
# software centres ask of it), after a "#!" line or an XML declaration
# where there is one. A file that already names its licence (an
# SPDX-License-Identifier line among its first five) is left as it is, so
# the script can run again at any time; files that take no comment
# (pictures, JSON, Markdown, NEWS, the Debian changelog) are covered by
# .reuse/dep5 instead and passed over.
#
#   bash scripts/add-license-headers.sh [ROOT]
#
# The files are those git knows or would add (tracked, or untracked and not
# ignored). Exit status 0 when every file has its lines or is covered,
# 1 when some file is of a kind the script has no comment form for (it
# names each, for a rule here or an entry in .reuse/dep5).
set -uo pipefail
# REUSE-IgnoreEnd
root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root" || exit 2

# REUSE-IgnoreStart
copyright="SPDX-FileCopyrightText: 2026-2027 The Jotnet/2 developers"

# The licence of a file.
licence_of() {
  case $1 in
    *.metainfo.xml) echo FSFAP ;;
    *) echo GPL-3.0-or-later ;;
  esac
}

# The comment form of a file: c (//), hash (#), man (.\"), xml (<!-- -->),
# covered (.reuse/dep5 holds it) or unknown.
comment_form() {
  local file=$1
  case $file in
    LICENSE | LICENSES/* | .reuse/* | NEWS | *.md | *.png | *.svg | *.json) echo covered ;;
    debian/changelog | debian/copyright | debian/source/format) echo covered ;;
    *.cpp | *.h | *.c) echo c ;;
    CMakeLists.txt | */CMakeLists.txt | *.cmake | *.sh | *.py | *.desktop | *.hlp) echo hash ;;
    .gitignore | */.gitignore | .clang-format) echo hash ;;
    debian/rules | debian/control | debian/tests/* | .ci/*) echo hash ;;
    *.1) echo man ;;
    *.xml | *.qrc) echo xml ;;
    *)
      if head -n 1 "$file" | grep -q '^#!'; then echo hash; else echo unknown; fi
      ;;
  esac
}

# Whether a blank line may follow the licence lines: not in a man page,
# where it would be a blank line of the page, nor in a Debian control file,
# where it would end a paragraph.
separated() {
  case $1 in
    *.1 | debian/control | debian/tests/control) return 1 ;;
    *) return 0 ;;
  esac
}

# The lines to insert into the file for the comment form.
header_lines() {
  local licence
  licence="SPDX-License-Identifier: $(licence_of "$1")"
  # REUSE-IgnoreEnd
  case $2 in
    c) printf '// %s\n// %s\n' "$copyright" "$licence" ;;
    hash) printf '# %s\n# %s\n' "$copyright" "$licence" ;;
    man) printf '.\\" %s\n.\\" %s\n' "$copyright" "$licence" ;;
    xml) printf '<!-- %s -->\n<!-- %s -->\n' "$copyright" "$licence" ;;
  esac
}

# Inserts the lines into file: after its first line when that is a "#!" line
# or an XML declaration, else at the top. The file keeps its mode.
insert_header() {
  local file=$1 form=$2 keep=0 temporary
  local first
  IFS= read -r first <"$file" || true
  case $first in
    '#!'* | '<?xml'*) keep=1 ;;
  esac
  temporary=$(mktemp "$file.XXXXXX") || return 1
  {
    head -n "$keep" "$file"
    header_lines "$file" "$form"
    if separated "$file" && [ -n "$(sed -n "$((keep + 1))p" "$file")" ]; then
      echo
    fi
    tail -n "+$((keep + 1))" "$file"
  } >"$temporary"
  chmod --reference="$file" "$temporary" && mv "$temporary" "$file"
}

unknown=0
changed=0
while IFS= read -r -d '' file; do
  if [ ! -f "$file" ] || [ -L "$file" ]; then
    continue
  fi
  form=$(comment_form "$file")
  case $form in
    covered) continue ;;
    unknown)
      echo "no comment form for $file: add a rule to $0 or an entry to .reuse/dep5"
      unknown=1
      continue
      ;;
  esac
  # REUSE-IgnoreStart
  head -n 5 "$file" | grep -q 'SPDX-License-Identifier:' && continue
  # REUSE-IgnoreEnd
  insert_header "$file" "$form" && changed=$((changed + 1))
done < <(git ls-files -z --cached --others --exclude-standard)
echo "licence lines added to $changed file(s)"
exit $unknown

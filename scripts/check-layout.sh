#!/usr/bin/env bash
# Checks the include structure of the tree and fails on every violation:
#
# - Folders depend only downward. Each folder has a rank; a file may include
#   headers of its own folder and of lower-ranked folders only, so folders
#   of one rank (settings and resources; transport and discovery; dialog
#   and book; windows, config and sender) never include each other. Inside
#   platform/ the layers rank too: the control program (dos/) and the
#   shown-text rule (text/) at the bottom, the window system (win/) above
#   them, the desktop's services (desktop/) on top, which raise and post to
#   the window system's windows; a layer includes none above it.
#   tests/, bench/, fuzz/ and cmake/ are exempt; no other file includes
#   from them. A folder with sources but without a rank fails.
# - The platform layer says on the first line of each header (after its
#   licence lines) who may
#   include it: "// Public:" (anyone), "// Public to tests:" (the layer,
#   tests/ and bench/, which drive windows as tests do) or "// Internal to
#   the window layer:" ("desktop layer" for platform/desktop/; the layer
#   itself and tests/platform/). A header says no less than what it
#   includes: a public header includes no header with a narrower banner and
#   no Qt header.
# - The build says the same: the library of each folder (or layer of
#   platform/) links the libraries of exactly the folders its files
#   include, and so none above it.
#
# Usage: check-layout.sh [root of the tree]. Plain bash and grep.
set -uo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root" || exit 2

declare -A rank=([platform]=0 [settings]=1 [resources]=1 [transport]=2 [discovery]=2 [dialog]=3
  [book]=3 [windows]=4 [config]=4 [sender]=4 [shell]=5)
# The layers inside platform/; platform/types.h is below them all.
declare -A platformRank=([dos]=0 [text]=0 [win]=1 [desktop]=2)
declare -A exempt=([tests]=1 [bench]=1 [fuzz]=1 [cmake]=1)
# How widely a platform header may be included: a higher number is wider.
declare -A reach=([internal]=0 [tests]=1 [public]=2)
declare -A banners=()
banner=""
violations=0

report() {
  echo "$1: $2"
  violations=$((violations + 1))
}

# Sets banner to who may include a platform header, from its first line:
# public, tests, internal, none (no banner) or missing (no such file).
banner_of() {
  local header=$1
  if [[ -z ${banners[$header]+set} ]]; then
    local first=""
    if [[ -f $header ]]; then
      # The licence lines and a blank line after them come first.
      while IFS= read -r first && [[ $first == "// SPDX-"* || -z $first ]]; do :; done <"$header"
      case $first in
        "// Public to tests:"*) banners[$header]=tests ;;
        "// Public:"*) banners[$header]=public ;;
        "// Internal to the "*" layer:"*) banners[$header]=internal ;;
        *) banners[$header]=none ;;
      esac
    else
      banners[$header]=missing
    fi
  fi
  banner=${banners[$header]}
}

# Whether a file in folder (its path, for tests/platform) may include a
# platform header of the given banner.
may_include_platform_header() {
  local file=$1 banner=$2
  case $banner in
    public) return 0 ;;
    tests) [[ $file == platform/* || $file == tests/* || $file == bench/* ]] ;;
    internal) [[ $file == platform/* || $file == tests/platform/* ]] ;;
    *) return 1 ;;
  esac
}

sources=$(find . -mindepth 1 \( -name '.*' -o -path './build*' \) -prune -o -type f \
  \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort)

# Every folder with sources has a rank or is exempt.
for folder in $(echo "$sources" | cut -d/ -f1 | sort -u); do
  if [[ -z ${rank[$folder]+set} && -z ${exempt[$folder]+set} ]]; then
    report "$folder/" "a folder with sources but without a rank in scripts/check-layout.sh"
  fi
done

# Every platform header says who may include it.
for header in $(echo "$sources" | grep '^platform/.*\.h$'); do
  banner_of "$header"
  if [[ $banner == none ]]; then
    report "$header:1" "no banner (\"// Public:\", \"// Public to tests:\" or \"// Internal to the window layer:\")"
  fi
done

check_quoted_include() {
  local file=$1 line=$2 included=$3
  local from=${file%%/*} to=${included%%/*}
  if [[ $to == platform && $from != platform ]]; then
    banner_of "$included"
    case $banner in
      missing) report "$file:$line" "includes $included, which does not exist" ;;
      none) ;;  # Reported once, at the header.
      *)
        if ! may_include_platform_header "$file" "$banner"; then
          if [[ $banner == internal ]]; then
            report "$file:$line" "includes $included, which is internal to the window layer"
          else
            report "$file:$line" "includes $included, which is for tests only"
          fi
        fi
        ;;
    esac
  fi
  if [[ $file == platform/*.h && $to == platform ]]; then
    local own theirs
    banner_of "$file"
    own=$banner
    banner_of "$included"
    theirs=$banner
    if [[ -n ${reach[$own]+set} && -n ${reach[$theirs]+set} ]] &&
      ((reach[$theirs] < reach[$own])); then
      report "$file:$line" "a header marked $own includes $included, which is marked $theirs"
    fi
  fi
  if [[ $file == platform/*/* && $included == platform/*/* ]]; then
    local layer=${file#platform/} theirs=${included#platform/}
    layer=${layer%%/*}
    theirs=${theirs%%/*}
    if [[ -z ${platformRank[$layer]+set} ]]; then
      report "$file:$line" "platform/$layer/ has no rank among the platform's layers"
    elif [[ -n ${platformRank[$theirs]+set} ]] &&
      ((platformRank[$theirs] > platformRank[$layer])); then
      report "$file:$line" "platform/$layer/ includes $included from platform/$theirs/, a layer above it"
    fi
  fi
  # Exempt folders include what they need; a folder without a rank is
  # reported once, as a folder.
  [[ -n ${exempt[$from]+set} || -z ${rank[$from]+set} ]] && return
  if [[ $included != */* ]]; then
    report "$file:$line" "includes \"$included\" without its folder"
  elif [[ -z ${rank[$to]+set} ]]; then
    report "$file:$line" "includes $included from $to/, which $from/ may not use"
  elif [[ $to != "$from" ]] && ((rank[$to] >= rank[$from])); then
    report "$file:$line" "$from/ (rank ${rank[$from]}) includes $included from $to/ (rank ${rank[$to]})"
  fi
}

include_pattern='^[[:space:]]*#[[:space:]]*include[[:space:]]*[<"][^>"]+[>"]'
include_parts='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^>"]+)[>"]'
while IFS=: read -r file line text; do
  [[ $text =~ $include_parts ]] || continue
  included=${BASH_REMATCH[2]}
  if [[ ${BASH_REMATCH[1]} == '"' ]]; then
    check_quoted_include "$file" "$line" "$included"
  elif [[ $file == platform/*.h && $included == Q* ]]; then
    banner_of "$file"
    if [[ $banner == public || $banner == tests ]]; then
      report "$file:$line" "a header marked $banner includes the Qt header <$included>"
    fi
  fi
done < <(echo "$sources" | xargs grep -HnE "$include_pattern" /dev/null)

# The build states the same layers: each folder's library (jotnet_library
# in the folder's CMakeLists.txt; platform/'s names its layers by DIRS)
# links the libraries of exactly the folders its files include, and none
# above it. A part is a ranked folder, a layer of platform/ ("platform/win")
# or a folder's sub-folder with a library of its own ("book/presence"),
# which stands above the rest of its folder.
declare -A libraryPart=()  # library name -> part
declare -A partLinks=()    # part -> the parts its library links, blank-separated
declare -A partIncludes=() # part -> the parts its files include, blank-separated

# The part a path of the tree lies in; empty for platform/types.h and the
# exempt folders.
declare -A knownParts=()
part_of() {
  local path=$1 top=${1%%/*}
  local rest=${path#"$top"/}
  if [[ $top == platform ]]; then
    [[ $rest == */* ]] && echo "platform/${rest%%/*}"
  elif [[ -n ${rank[$top]+set} ]]; then
    if [[ $rest == */* && -n ${knownParts[$top/${rest%%/*}]+set} ]]; then
      echo "$top/${rest%%/*}"
    else
      echo "$top"
    fi
  fi
}

# Reads the jotnet_library calls of the ranked folders' CMakeLists.txt.
read_libraries() {
  local list folder call name words word dirs libs mode
  for list in $(find . -mindepth 2 -maxdepth 2 -name CMakeLists.txt | sed 's|^\./||' | sort); do
    folder=${list%%/*}
    [[ -z ${rank[$folder]+set} ]] && continue
    # Each call on one line, comments dropped.
    while IFS= read -r call; do
      read -r -a words <<<"${call//[()]/ }"
      name=${words[1]}
      dirs=() libs=() mode=""
      for word in "${words[@]:2}"; do
        case $word in
          DIRS | LIBS | EXCLUDE) mode=$word ;;
          *) [[ $mode == DIRS ]] && dirs+=("$word") || { [[ $mode == LIBS ]] && libs+=("$word"); } ;;
        esac
      done
      local part=$folder
      if [[ $folder == platform ]]; then
        part="platform/${dirs[0]%%/*}"
      elif ((${#dirs[@]} > 0)) && [[ ${dirs[0]} != . ]]; then
        part="$folder/${dirs[0]%%/*}"
      fi
      libraryPart[$name]=$part
      knownParts[$part]=1
      partLinks[$part]="${libs[*]}"
    done < <(sed 's/#.*//' "$list" | tr '\n' ' ' | grep -oE 'jotnet_library\([^)]*\)')
  done
}

# Fills partIncludes from the quoted includes of every part's files.
read_part_includes() {
  local file line text included from to
  while IFS=: read -r file line text; do
    [[ $text =~ $include_parts && ${BASH_REMATCH[1]} == '"' ]] || continue
    included=${BASH_REMATCH[2]}
    from=$(part_of "$file")
    to=$(part_of "$included")
    [[ -z $from || -z $to || $from == "$to" ]] && continue
    [[ " ${partIncludes[$from]-} " == *" $to "* ]] || partIncludes[$from]+=" $to"
  done < <(echo "$sources" | xargs grep -HnE "$include_pattern" /dev/null)
}

# Whether part a stands above part b, as an include from a to b must.
above() {
  local a=$1 b=$2
  if [[ $a == platform/* && $b == platform/* ]]; then
    local la=${a#platform/} lb=${b#platform/}
    [[ -n ${platformRank[$la]+set} && -n ${platformRank[$lb]+set} ]] &&
      ((platformRank[$la] > platformRank[$lb]))
  elif [[ $b == platform/* ]]; then
    [[ $a != platform/* ]]
  elif [[ $a == platform/* ]]; then
    return 1
  elif [[ ${a%%/*} == "${b%%/*}" ]]; then
    [[ $a == */* && $b != */* ]]
  else
    ((rank[${a%%/*}] > rank[${b%%/*}]))
  fi
}

check_links() {
  local part linked to included
  for part in "${!partLinks[@]}"; do
    local where="${part%%/*}/CMakeLists.txt"
    for linked in ${partLinks[$part]}; do
      [[ -z ${libraryPart[$linked]+set} ]] && continue  # Not a library of the tree.
      to=${libraryPart[$linked]}
      if ! above "$part" "$to"; then
        report "$where" "the library of $part/ links $linked of $to/, which is not below it"
      elif [[ " ${partIncludes[$part]-} " != *" $to "* ]]; then
        report "$where" "the library of $part/ links $linked, but no file of $part/ includes $to/"
      fi
    done
    for included in ${partIncludes[$part]-}; do
      # An include that breaks the layers is told as such above.
      above "$part" "$included" || continue
      local found=""
      for linked in ${partLinks[$part]}; do
        [[ ${libraryPart[$linked]-} == "$included" ]] && found=yes
      done
      if [[ -z $found ]]; then
        report "$where" "$part/ includes $included/ but its library does not link $included/'s"
      fi
    done
  done
}

read_libraries
read_part_includes
check_links

if ((violations > 0)); then
  echo "$violations layout violation(s)"
  exit 1
fi
echo "layout: no violations"

#!/usr/bin/env bash
# Fails on process-wide mutable state in transport/: the transport's state
# belongs to its Transport object, which a program (or a test) makes and
# hands down to its threads and windows; a test may make several. Reported,
# one line each:
#
# - a variable at namespace scope (a line at the left margin, as the
#   project's format puts every namespace-scope declaration) that is not
#   constexpr or const;
# - a static variable inside a function or at namespace scope that is not
#   constexpr or const;
# - an extern variable declared in a header;
# - anywhere in the program's folders, a name that would look a transport
#   up through a program-wide accessor instead of being handed it.
#
# The entries of ALLOWED below are the exceptions, each with its reason.
# Usage: check-transport-state.sh [root of the tree]. Plain bash and grep.
set -uo pipefail

root=${1:-"$(cd "$(dirname "$0")/.." && pwd)"}
cd "$root" || exit 2

# file:name of the state that may stay, and why.
ALLOWED=(
  # DottedAddress formats into one buffer shared by all its callers, which
  # are on the window thread only.
  "transport/status.cpp:dotted"
)

violations=0

allowed() {
  local entry
  for entry in "${ALLOWED[@]}"; do
    [[ $entry == "$1:$2" ]] && return 0
  done
  return 1
}

# report FILE LINE TEXT NAME: counts the line unless it is allowed.
report() {
  if ! allowed "$1" "$4"; then
    echo "$1:$2: process-wide mutable state: $3"
    violations=$((violations + 1))
  fi
}

# The variable's name in a declaration line: the identifier right before
# its initialiser, array bounds or semicolon.
name_of() {
  sed -E 's/\s*(\[[^]]*\]\s*)*(=|\{|;).*$//; s/.*[^A-Za-z0-9_]([A-Za-z_][A-Za-z0-9_]*)$/\1/' <<<"$1"
}

# A declaration of a variable: a type, a name, then an initialiser, array
# bounds or the end, with no parenthesis before it (which would make it a
# function).
declaration='^[A-Za-z_][^(;=]*[[:space:]*&][A-Za-z_][A-Za-z0-9_]*[[:space:]]*(\[[^]]*\][[:space:]]*)*(=|\{|;)'
immutable='^(constexpr|const|inline constexpr|static constexpr|static const|static inline constexpr)[[:space:]]'
extern_immutable='^extern[[:space:]]+(const|constexpr|"C")[[:space:]]'
not_variable='^(using|typedef|struct|class|enum|namespace|template|return|static_assert|friend|public|private|protected|case|default|goto|delete|throw|co_return)\b'

shopt -s nullglob
for file in transport/*.cpp transport/*.h; do
  number=0
  while IFS= read -r line; do
    number=$((number + 1))
    trimmed=${line#"${line%%[![:space:]]*}"}
    [[ $trimmed == //* || $trimmed == \#* || -z $trimmed ]] && continue
    if [[ $trimmed =~ ^static[[:space:]] ]]; then
      rest=${trimmed#static}
      rest=${rest#"${rest%%[![:space:]]*}"}
      if [[ ! $trimmed =~ $immutable && ! $rest =~ ^(inline[[:space:]]+)?(constexpr|const)[[:space:]] &&
        $rest =~ $declaration ]]; then
        report "$file" "$number" "$trimmed" "$(name_of "$rest")"
      fi
      continue
    fi
    if [[ $line =~ ^extern[[:space:]] ]]; then
      if [[ ! $line =~ $extern_immutable ]]; then
        report "$file" "$number" "$line" "$(name_of "${line#extern }")"
      fi
      continue
    fi
    [[ $line =~ ^[[:space:]] ]] && continue
    [[ $line =~ $immutable || $line =~ $not_variable ]] && continue
    if [[ $line =~ $declaration ]]; then
      report "$file" "$number" "$line" "$(name_of "$line")"
    fi
  done <"$file"
done

# The names of a transport looked up rather than handed down, in every
# folder of the program (tests, benchmarks and fuzz targets too).
# Spelt in two pieces, so that this script is not a hit of its own.
lookup_names='\b(Set)?Program''Transport(Scope)?\b'
while IFS=: read -r file line text; do
  echo "$file:$line: a transport looked up instead of handed down: ${text#"${text%%[![:space:]]*}"}"
  violations=$((violations + 1))
done < <(find . -mindepth 1 \( -name '.*' -o -path './build*' \) -prune -o -type f \
  \( -name '*.h' -o -name '*.cpp' \) -print | sed 's|^\./||' | sort |
  xargs grep -HnE "$lookup_names" /dev/null)

if ((violations > 0)); then
  echo "$violations line(s) of process-wide transport state; it belongs to a Transport object, handed down"
  exit 1
fi

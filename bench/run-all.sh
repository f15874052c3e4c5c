#!/usr/bin/env bash
# The one entry point of the benchmarks. Builds the program and every
# benchmark in build/ (configured with the plain preset when it is not yet),
# runs them one after another, and prints one line per figure on standard output:
#
#   name: ours=<value> reference=<value> ratio=<value> [spread: ...]
#
# ratio is ours divided by reference, "-" where a figure has no reference
# or its reference is 0; the spread, where a benchmark gives one, is the
# lowest and highest of its rounds and the lowest ratio of one round. Every
# figure line of the end-to-end and office benchmarks is printed as it
# comes; a part a benchmark skipped for a reason it gives (no X server, not
# root) is one "skip: " line. The goals follow, one line each. Each benchmark's own report is kept in
# build/bench-results/NAME.txt; progress goes to standard error. Network
# benchmarks talk to loopback only, or to hosts in network namespaces of
# their own (the office benchmark, run as root); the start-up benchmark runs
# on an X server of its own (scripts/xvfb-session.sh).
#
#   bash bench/run-all.sh           # JOBS=N limits the build's parallel jobs
#
# Exit status 0 when every benchmark ran, every figure was read and every
# goal was met; 1 otherwise (a benchmark that failed, or could not run for
# a reason that is not a skip, fails the whole run).
set -uo pipefail
cd "$(dirname "$0")/.." || exit 1
# The benchmarks' name lookups stay on this machine: the rest of this script
# runs again through scripts/loopback-resolver.sh, once.
if [ "${JOTNET_LOOPBACK_RESOLVER:-}" != 1 ]; then
  exec bash scripts/loopback-resolver.sh bash "$0" "$@"
fi

build=build
results=$build/bench-results
jobs=${JOBS:-$(nproc)}
failed=0
declare -A ours_of ratio_of lowest_of

echo "== building the program and the benchmarks" >&2
# A build folder configured earlier is kept as it is, whatever its generator.
if [ ! -f "$build/CMakeCache.txt" ] && ! cmake --preset default -G Ninja >&2; then
  echo "configuring $build failed" >&2
  exit 1
fi
if ! cmake --build "$build" -j "$jobs" --target all_benchmarks >&2; then
  echo "the build failed" >&2
  exit 1
fi
mkdir -p "$results"

# run NAME [COMMAND...]: runs benchmark NAME (the program build/bench/NAME
# unless a command is given) and keeps its report in results/NAME.txt.
run() {
  local name=$1
  shift
  [ $# -gt 0 ] || set -- "$build/bench/$name"
  echo "== $name" >&2
  "$@" >"$results/$name.txt" 2>&1
  local status=$?
  if [ "$status" -eq 77 ]; then
    echo "skip: $name: $(tail -n 1 "$results/$name.txt")"
  elif [ "$status" -ne 0 ]; then
    echo "$name failed with exit status $status; its report:" >&2
    cat "$results/$name.txt" >&2
    failed=1
  fi
}

# report NAME: the path of benchmark NAME's report.
report() { echo "$results/$1.txt"; }

# word_after REPORT TEXT: the first word after TEXT on the first line that
# begins with TEXT.
word_after() {
  awk -v text="$2" 'index($0, text) == 1 {
    split(substr($0, length(text) + 1), words, " "); print words[1]; exit }' "$1"
}

# word_before REPORT TEXT WORD: the word before WORD on the first line that
# begins with TEXT.
word_before() {
  awk -v text="$2" -v word="$3" 'index($0, text) == 1 {
    for (i = 2; i <= NF; ++i) if ($i == word) { print $(i - 1); exit } }' "$1"
}

# field_before REPORT PATTERN WORD: the field before the first WORD on the
# first line that PATTERN matches.
field_before() {
  awk -v pattern="$2" -v word="$3" '$0 ~ pattern {
    for (i = 2; i <= NF; ++i) if ($i == word) { print $(i - 1); exit } }' "$1"
}

# figure NAME OURS REFERENCE [SPREAD]: prints the figure's line; REFERENCE
# "-" is a figure without a reference. A value that could not be read is "?".
figure() {
  local name=$1 ours=${2:-?} reference=${3:-?} spread=${4:-}
  if [ "$ours" = "?" ] || [ "$reference" = "?" ]; then
    echo "$name: not found in its benchmark's report" >&2
    failed=1
  fi
  local ratio
  ratio=$(awk -v ours="$ours" -v reference="$reference" 'BEGIN {
    if (ours == "?" || reference == "?" || reference == "-" || reference + 0 == 0) { print "-"; exit }
    ratio = ours / reference
    printf(ratio >= 0.1 ? "%.2f\n" : "%.2g\n", ratio) }')
  echo "$name: ours=$ours reference=$reference ratio=$ratio${spread:+ spread: $spread}"
  ours_of[$name]=$ours
  ratio_of[$name]=$ratio
}

# goal TEXT VALUE CONDITION: whether VALUE (called v in the awk CONDITION)
# meets the goal described by TEXT.
goal() {
  local text=$1 value=$2 condition=$3 verdict="NOT met"
  if awk -v v="$value" "BEGIN { exit !(v != \"?\" && v != \"-\" && ($condition)) }"; then
    verdict=met
  else
    failed=1
  fi
  echo "goal: $text: $verdict ($value)"
}

run listener_bench
listener=$(report listener_bench)
figure listener-answers-per-s "$(word_after "$listener" "listener:")" \
  "$(word_after "$listener" "reference:")"
figure queue-note-to-sent-us "$(word_after "$listener" "QueueNote to ST_SENT:")" \
  "$(word_after "$listener" "raw connect/send/recv once:")"

# figures_of REPORT: every "NAME: OURS REFERENCE [SPREAD...]" line of a
# report becomes a figure, in the report's order; a "skipped: WHY" line, or
# a "NAME: skipped: WHY" line, is a skip line, and a figure of "- -" one it
# belongs to. The lowest ratio of one round is kept for the goals.
figures_of() {
  local line name ours reference spread
  while IFS= read -r line; do
    case $line in
      skipped:*) echo "skip: ${line#skipped: }"; continue ;;
      *": skipped: "*) echo "skip: $line"; continue ;;
    esac
    [[ $line =~ ^([a-z0-9-]+):\ ([-0-9.]+)\ ([-0-9.]+)(\ (.*))?$ ]] || continue
    name=${BASH_REMATCH[1]} ours=${BASH_REMATCH[2]} reference=${BASH_REMATCH[3]}
    spread=${BASH_REMATCH[5]}
    if [ "$ours" = "-" ]; then
      ours_of[$name]=-
      continue
    fi
    figure "$name" "$ours" "$reference" "$spread"
    [[ $spread =~ lowest-ratio\ ([0-9.]+) ]] && lowest_of[$name]=${BASH_REMATCH[1]}
  done <"$1"
}

# The end-to-end benchmark runs on an X server of its own for the figures
# on X, and offscreen for the rest.
run end_to_end_bench bash scripts/xvfb-session.sh "$build/bench/end_to_end_bench"
figures_of "$(report end_to_end_bench)"
figure cpu-per-shown-note-3kb-over-10b-us "${ours_of[cpu-per-shown-note-us-3kb]:-?}" \
  "${ours_of[cpu-per-shown-note-us]:-?}"
if [ -n "${ours_of[cpu-per-shown-note-us-3kb-xvfb]:-}" ]; then
  figure cpu-per-shown-note-3kb-over-10b-us-xvfb "${ours_of[cpu-per-shown-note-us-3kb-xvfb]}" \
    "${ours_of[cpu-per-shown-note-us-xvfb]:-?}"
fi

# The office benchmark's lines are "NAME: OURS REFERENCE", "- -" for a size
# it skipped (not root, no ip tool, no namespaces, too little memory), with
# the reason on a line of its own.
run office_bench
figures_of "$(report office_bench)"

run burst_bench
burst=$(report burst_bench)
figure sigterm-flood-answered "$(field_before "$burst" "answered but not logged" "answered,")" -
figure sigterm-flood-answered-not-logged "$(field_before "$burst" "answered but not logged" "answered")" -
figure exit-after-sigterm-ms "$(field_before "$burst" "after the signal" "ms")" -
figure sender-wait-beside-slow-peers-ms "$(field_before "$burst" "^a sender beside 8 silent" "ms,")" -
figure sender-wait-beside-idle-connections-ms "$(field_before "$burst" "^a sender beside 200 idle" "ms,")" -
# The longest wait of a sender at the connection cap while 12,000 silent
# connections churn past it, against its longest wait below the cap.
figure sender-longest-wait-at-connection-cap-ms "$(field_before "$burst" "^a sender at the cap" "ms")" \
  "$(field_before "$burst" "^a sender below the connection cap" "ms")"
figure peak-memory-after-10000-notes-kib "$(field_before "$burst" "^10,000 notes of 3 KB from 4 " "kB,")" -
figure peak-memory-after-10000-notes-250-peers-kib \
  "$(field_before "$burst" "^10,000 notes of 3 KB from 250 " "kB,")" -

# The names benchmark reports one pass, then key by key, for the section
# with ports (Default6711 off) and without (Default6711 on).
names_value() {
  awk -v section="Default6711 $1" -v row="$2" -v field="$3" '
    index($0, section) { inside = 1; next }
    /entries,/ { inside = 0 }
    inside && $1 == row { print $field; exit }' "$(report names_bench)"
}
run names_bench
for row in load save; do
  figure "address-book-$row-ms" "$(names_value off $row 4)" "$(names_value off $row 9)"
done
for row in load save; do
  figure "address-book-$row-no-ports-ms" "$(names_value on $row 4)" "$(names_value on $row 9)"
done

run send_note_open_bench env QT_QPA_PLATFORM=offscreen "$build/bench/send_note_open_bench"
send_note=$(report send_note_open_bench)
figure send-note-open-ms "$(word_after "$send_note" "  open")" -
figure send-note-close-ms "$(word_after "$send_note" "  close")" -

run history_window_bench env QT_QPA_PLATFORM=offscreen "$build/bench/history_window_bench"
history=$(report history_window_bench)
figure history-open-100000-ms "$(word_after "$history" "  open")" \
  "$(word_after "$history" "  read the file once")"
figure history-keystroke-slowest-ms "$(word_after "$history" "  keystroke slowest")" -

# The start-up benchmark's lines are "KEY jotnet2 OURS bare-dialog REFERENCE ...".
startup_value() { awk -v key="$1" -v field="$2" '$1 == key { print $field; exit }' "$(report startup_bench)"; }
run startup_bench bash scripts/xvfb-session.sh "$build/bench/startup_bench"
figure startup-ms "$(startup_value startup-ms 3)" "$(startup_value startup-ms 5)"
figure rss-kib "$(startup_value rss-kib 3)" "$(startup_value rss-kib 5)"
figure idle-cpu-ticks-10s "$(startup_value idle-ticks 3)" "$(startup_value idle-ticks 5)"
figure idle-wakeups-10s "$(startup_value idle-wakeups 3)" "$(startup_value idle-wakeups 5)"

# The rate goals hold in every round: the lowest ratio of one round.
goal "10-byte notes answered and logged per second at least 0.9 of the serial C listener, every round" \
  "${lowest_of[answered-per-s-vs-serial-c]:-?}" "v >= 0.9"
goal "10-byte notes answered and logged per second at least 0.8 of the epoll C listener, every round" \
  "${lowest_of[answered-per-s-vs-epoll-c]:-?}" "v >= 0.8"
goal "3 KB notes answered and logged per second at least 0.8 of the serial C listener, every round" \
  "${lowest_of[answered-per-s-3kb-vs-serial-c]:-?}" "v >= 0.8"
goal "3 KB notes answered and logged per second at least 0.7 of the epoll C listener, every round" \
  "${lowest_of[answered-per-s-3kb-vs-epoll-c]:-?}" "v >= 0.7"
goal "processor time per shown note at most 1.2 times the bare Qt program" \
  "${ratio_of[cpu-per-shown-note-us]:-?}" "v <= 1.2"
goal "a shown 3 KB note at most twice the processor time of a 10-byte note" \
  "${ratio_of[cpu-per-shown-note-3kb-over-10b-us]:-?}" "v <= 2"
if [ -n "${ratio_of[cpu-per-shown-note-us-xvfb]:-}" ]; then
  goal "processor time per shown note on X at most 1.2 times the bare Qt program" \
    "${ratio_of[cpu-per-shown-note-us-xvfb]}" "v <= 1.2"
  goal "a shown 3 KB note on X at most twice the processor time of a 10-byte note" \
    "${ratio_of[cpu-per-shown-note-3kb-over-10b-us-xvfb]:-?}" "v <= 2"
else
  echo "goal: processor time per shown note on X: skipped (no X server)"
fi
# Offscreen, a note's write calls are the wake-ups of the main loop and
# the one write of its log entry.
goal "at most 3 main-loop wake-ups per note (and the log entry's write)" \
  "${ours_of[write-calls-per-note]:-?}" "v <= 4"
goal "processor time per note within 10 % from 10 to 250 open windows" \
  "${ratio_of[cpu-per-note-250-windows-us]:-?}" "v <= 1.1"
if [ "${ours_of[office-100-seconds]:-}" = "-" ]; then
  echo "goal: an office of 100 at most twice the bare Qt program's time: skipped"
else
  goal "an office of 100 at most twice the bare Qt program's time" \
    "${ratio_of[office-100-seconds]:-?}" "v <= 2"
fi
goal "peak memory after 10,000 notes of 3 KB from 250 addresses at most 120 MiB" \
  "${ours_of[peak-memory-after-10000-notes-250-peers-kib]:-?}" "v <= 120 * 1024"
goal "start-up at most 1.5 times the bare dialog" "${ratio_of[startup-ms]}" "v <= 1.5"
goal "resident memory at most 1.5 times the bare dialog" "${ratio_of[rss-kib]}" "v <= 1.5"
goal "no processor tick in 10 idle seconds" "${ours_of[idle-cpu-ticks-10s]}" "v == 0"
goal "history of 100,000 notes open in at most 300 ms" "${ours_of[history-open-100000-ms]}" "v <= 300"
goal "history search at most 50 ms a keystroke" "${ours_of[history-keystroke-slowest-ms]}" "v <= 50"
exit "$failed"

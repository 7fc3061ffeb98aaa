#!/usr/bin/env bash
# Large-grid benchmark of the whole dialogue.
#
# Builds the Release program in build-bench, runs begin 0, end 1, step 1e-6,
# choice 1, new step 5e-7 (1000001 points resampled onto 2000001) in a
# temporary directory with the answers on standard input and standard output
# to a file, then writes the same bytes again with cat to the same kinds of
# destinations. Prints the program's wall time, the cat time, their ratio and
# the peak resident memory per construction point, then the same run on grids
# ten times smaller and ten times larger to show how the time grows.
#
# Usage: bench/run.sh            (from any directory; about a minute)
# Environment: JOBS (build jobs, default 2), TMPDIR (where the runs write).
set -euo pipefail

root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
program="$build/tabfunc"

say() { printf '%s\n' "$*"; }
die() {
    printf 'bench: %s\n' "$*" >&2
    exit 1
}

# --- tools -------------------------------------------------------------------
command -v cmake >/dev/null || die "cmake is missing (Debian: apt-get install cmake g++)"
if [[ ! -x /usr/bin/time ]]; then
    # The shell's own `time` keyword cannot report peak memory.
    if [[ $(id -u) == 0 ]] && command -v apt-get >/dev/null; then
        say "bench: /usr/bin/time is missing; installing the Debian package 'time'"
        apt-get install -y -q time >/dev/null 2>&1 ||
            { apt-get update -q >/dev/null 2>&1 && apt-get install -y -q time >/dev/null 2>&1; } ||
            die "could not install 'time'; install it by hand: apt-get install time"
    else
        die "/usr/bin/time is missing; install it (Debian: apt-get install time) and run again"
    fi
fi
# Wall times are read from the shell's clock without starting a process.
[[ -n ${EPOCHREALTIME:-} ]] || die "needs bash 5 or newer (for EPOCHREALTIME)"

# --- build -------------------------------------------------------------------
build_log=$(mktemp)
if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release &&
    cmake --build "$build" -j "${JOBS:-2}" --target tabfunc; } >"$build_log" 2>&1; then
    cat "$build_log" >&2
    rm -f -- "$build_log"
    die "the Release build failed"
fi
rm -f -- "$build_log"

# --- workspace ---------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/tabfunc-bench.XXXXXX")
cleanup() {
    cd /
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
cd "$work"

# About 270 bytes of output per construction point (stdout and five files);
# the middle size also needs room for cat's copy. 10% to spare.
free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
needed_kb() { awk -v p="$1" -v copies="$2" 'BEGIN { printf "%d", p * 270 * copies * 1.1 / 1024 }'; }
(( free_kb >= $(needed_kb 1000001 2) )) ||
    die "only $((free_kb / 1024)) MB free in $work; the run needs about 600 MB (set TMPDIR elsewhere)"
large=1
if (( free_kb < $(needed_kb 10000001 1) )); then
    large=0
    say "bench: only $((free_kb / 1024)) MB free in $work; skipping the 1e7-point grid (about 2.9 GB)"
fi

# --- one measured run --------------------------------------------------------
# run_dialogue STEP NEWSTEP: runs the dialogue in a fresh directory $work/run
# and sets wall (seconds), rss_kb, points and new_points.
run_dialogue() {
    rm -rf -- "$work/run"
    mkdir "$work/run"
    printf '0\n1\n%s\n1\n%s\n' "$1" "$2" >"$work/answers"
    # Dirty pages of earlier runs must not be written back during this one.
    sync
    cd "$work/run"
    local start=$EPOCHREALTIME status=0
    /usr/bin/time -v -o "$work/time.txt" "$program" <"$work/answers" >stdout.txt 2>stderr.txt ||
        status=$?
    local stop=$EPOCHREALTIME
    cd "$work"
    if ((status != 0)) || [[ -s run/stderr.txt ]]; then
        cat run/stderr.txt >&2
        die "the dialogue for step $1, new step $2 ended with status $status"
    fi
    wall=$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }')
    rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    points=$(wc -l <run/f1.txt)
    new_points=$(wc -l <run/approximation.txt)
}

# best_of N STEP NEWSTEP: the smallest wall time and the largest peak memory
# of N runs, in best_wall and best_rss_kb; the last run's files stay.
best_of() {
    local n=$1 i
    best_wall='' best_rss_kb=0
    for ((i = 0; i < n; ++i)); do
        run_dialogue "$2" "$3"
        if [[ -z $best_wall ]] || awk -v a="$wall" -v b="$best_wall" 'BEGIN { exit !(a < b) }'; then
            best_wall=$wall
        fi
        ((rss_kb > best_rss_kb)) && best_rss_kb=$rss_kb
    done
    return 0
}

# cat_copy: writes the last run's stdout and five files again with cat to
# files in a fresh directory; sets cat_wall.
cat_copy() {
    rm -rf -- "$work/copy"
    mkdir "$work/copy"
    sync
    local start=$EPOCHREALTIME f
    cat run/stdout.txt >copy/stdout.txt
    for f in f1.txt f2.txt f3.txt Interpol.txt approximation.txt; do
        cat "run/$f" >"copy/$f"
    done
    local stop=$EPOCHREALTIME
    cat_wall=$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }')
    rm -rf -- "$work/copy"
}

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "met" : "missed") }'; }

# --- the middle size against cat ---------------------------------------------
say "tabfunc large-grid benchmark (Release build in $build)"
best_of 3 1e-6 5e-7
mid_wall=$best_wall mid_rss_kb=$best_rss_kb mid_points=$points
bytes=$(cat run/stdout.txt run/f1.txt run/f2.txt run/f3.txt run/Interpol.txt run/approximation.txt | wc -c)
cat_best=''
for _ in 1 2 3; do
    cat_copy
    if [[ -z $cat_best ]] || awk -v a="$cat_wall" -v b="$cat_best" 'BEGIN { exit !(a < b) }'; then
        cat_best=$cat_wall
    fi
done
rm -rf -- "$work/run"

ratio=$(awk -v a="$mid_wall" -v b="$cat_best" 'BEGIN { printf "%.2f", a / b }')
per_point=$(awk -v k="$mid_rss_kb" -v p="$mid_points" 'BEGIN { printf "%.1f", k * 1024 / p }')
say ""
say "begin 0, end 1, step 1e-6, choice 1, new step 5e-7: $mid_points points resampled onto $new_points"
printf '  program wall time       %8.3f s   (best of 3)\n' "$mid_wall"
printf '  cat of the same bytes   %8.3f s   (best of 3; %d bytes: stdout and five files)\n' \
    "$cat_best" "$bytes"
printf '  program / cat           %8s     (target 3, moonshot 2: %s)\n' "$ratio" "$(verdict "$ratio" 3)"
printf '  peak resident memory    %8.1f MB  = %s bytes per construction point (target 40: %s)\n' \
    "$(awk -v k="$mid_rss_kb" 'BEGIN { print k / 1024 }')" "$per_point" "$(verdict "$per_point" 40)"

# --- growth ------------------------------------------------------------------
best_of 5 1e-5 5e-6
small_wall=$best_wall small_rss_kb=$best_rss_kb small_points=$points
rm -rf -- "$work/run"
if ((large)); then
    best_of 1 1e-7 5e-8
    large_wall=$best_wall large_rss_kb=$best_rss_kb large_points=$points
    rm -rf -- "$work/run"
fi

say ""
say "time growth (new step half the step each time):"
printf '  %10s %9s %6s %9s %12s %12s %8s\n' points "wall s" runs "ns/point" "time ratio" "ns/pt ratio" "bytes/pt"
row() { # row POINTS WALL RUNS RSS_KB PREV_POINTS PREV_WALL
    awk -v p="$1" -v w="$2" -v n="$3" -v k="$4" -v pp="$5" -v pw="$6" 'BEGIN {
        if (pp == "") { tr = "-"; pr = "-" }
        else { tr = sprintf("%.2f", w / pw); pr = sprintf("%.2f", (w / p) / (pw / pp)) }
        printf "  %10d %9.3f %6d %9.1f %12s %12s %8.1f\n", p, w, n, w / p * 1e9, tr, pr, k * 1024 / p
    }'
}
row "$small_points" "$small_wall" 5 "$small_rss_kb" "" ""
row "$mid_points" "$mid_wall" 3 "$mid_rss_kb" "$small_points" "$small_wall"
if ((large)); then
    row "$large_points" "$large_wall" 1 "$large_rss_kb" "$mid_points" "$mid_wall"
fi
say "  (linear growth: time ratio about 10, ns/point ratio about 1)"

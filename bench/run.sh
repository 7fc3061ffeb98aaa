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
# Usage: bench/run.sh            (from any directory; under a minute)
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
# /usr/bin/time reports peak memory, which the shell's own `time` cannot.
"$root/scripts/setup-tests" --bench || die "the benchmark's tools are missing (above)"
# Wall times are read from the shell's clock without starting a process.
[[ -n ${EPOCHREALTIME:-} ]] || die "needs bash 5 or newer (for EPOCHREALTIME)"

# --- build -------------------------------------------------------------------
# shellcheck source=bench/run_build.sh
source "$root/bench/run_build.sh"
build_release

# --- a build that gives the typical run --------------------------------------
check=$(mktemp -d "${TMPDIR:-/tmp}/tabfunc-bench-check.XXXXXX")
(cd "$check" && "$program" <"$root/tests/data/typical/stdin" >stdout) &&
    "$root/scripts/check-typical-run" bench "$check" "$check/stdout" ||
    die "the Release build in $build does not give the typical run"
rm -rf -- "$check"

# --- workspace ---------------------------------------------------------------
work=$(mktemp -d "${TMPDIR:-/tmp}/tabfunc-bench.XXXXXX")
cleanup() {
    cd /
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Output cut short (a pager or head closing the pipe) still cleans up.
trap 'exit 141' PIPE
cd "$work"

# About 270 bytes of output per construction point (stdout and five files),
# twice over when cat's copy is made. 10% to spare.
free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
fits() { # fits POINTS COPIES
    awk -v f="$free_kb" -v p="$1" -v c="$2" 'BEGIN { exit !(f >= p * 270 * c * 1.1 / 1024) }'
}
fits 1000001 2 ||
    die "only $((free_kb / 1024)) MB free in $work; the run needs about 600 MB (set TMPDIR elsewhere)"
large_cats=1
if ! fits 10000001 2; then
    large_cats=0
    fits 10000001 1 || large_cats=-1
fi

# --- measured runs -----------------------------------------------------------
seconds_between() { awk -v a="$1" -v b="$2" 'BEGIN { printf "%.6f", b - a }'; }
smaller() { awk -v a="$1" -v b="$2" 'BEGIN { exit !(b == "" || a < b) }'; }

# run_dialogue STEP NEWSTEP: the dialogue in a fresh directory $work/run;
# sets wall and user (seconds), rss_kb, points and new_points.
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
    wall=$(seconds_between "$start" "$stop")
    user=$(awk -F': ' '/User time/ { print $2 }' "$work/time.txt")
    rss_kb=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time.txt")
    points=$(wc -l <run/f1.txt)
    new_points=$(wc -l <run/approximation.txt)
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
    cat_wall=$(seconds_between "$start" "$stop")
    rm -rf -- "$work/copy"
}

# measure NAME RUNS CATS STEP NEWSTEP: the best (smallest) wall and user time
# of RUNS runs and of CATS cat copies, and the largest peak memory, kept in
# the arrays below under NAME.
declare -A W U C RSS P NP BYTES RUNS
measure() {
    local name=$1 runs=$2 cats=$3 i
    local best_wall='' best_user='' best_cat='' max_rss=0
    for ((i = 0; i < runs; ++i)); do
        run_dialogue "$4" "$5"
        smaller "$wall" "$best_wall" && best_wall=$wall
        smaller "$user" "$best_user" && best_user=$user
        ((rss_kb > max_rss)) && max_rss=$rss_kb
    done
    for ((i = 0; i < cats; ++i)); do
        cat_copy
        smaller "$cat_wall" "$best_cat" && best_cat=$cat_wall
    done
    W[$name]=$best_wall U[$name]=$best_user C[$name]=$best_cat RSS[$name]=$max_rss
    P[$name]=$points NP[$name]=$new_points RUNS[$name]=$runs
    BYTES[$name]=$(cat run/stdout.txt run/f1.txt run/f2.txt run/f3.txt run/Interpol.txt \
        run/approximation.txt | wc -c)
    rm -rf -- "$work/run"
}

verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "met" : "missed") }'; }

# --- the middle size against cat ---------------------------------------------
say "tabfunc large-grid benchmark: Release build in $build"
say "$(nproc) processors, load average $(cut -d' ' -f1-3 /proc/loadavg) at the start"
# Best of five: this is the headline figure, and single runs on a shared
# machine vary by a third.
measure mid 5 5 1e-6 5e-7
ratio=$(awk -v a="${W[mid]}" -v b="${C[mid]}" 'BEGIN { printf "%.2f", a / b }')
per_point=$(awk -v k="${RSS[mid]}" -v p="${P[mid]}" 'BEGIN { printf "%.1f", k * 1024 / p }')
say ""
say "begin 0, end 1, step 1e-6, choice 1, new step 5e-7: ${P[mid]} points resampled onto ${NP[mid]}"
printf '  program wall time       %8.3f s   (best of 5; user time %.2f s)\n' "${W[mid]}" "${U[mid]}"
printf '  cat of the same bytes   %8.3f s   (best of 5; %d bytes: stdout and five files)\n' \
    "${C[mid]}" "${BYTES[mid]}"
printf '  program / cat           %8s     (target 3: %s; moonshot 2: %s)\n' \
    "$ratio" "$(verdict "$ratio" 3)" "$(verdict "$ratio" 2)"
printf '  peak resident memory    %8.1f MB  = %s bytes per construction point (target 40: %s)\n' \
    "$(awk -v k="${RSS[mid]}" 'BEGIN { print k / 1024 }')" "$per_point" "$(verdict "$per_point" 40)"

# --- growth ------------------------------------------------------------------
measure small 5 3 1e-5 5e-6
sizes=(small mid)
if ((large_cats >= 0)); then
    ((large_cats == 0)) &&
        say "bench: only $((free_kb / 1024)) MB free: no cat copy of the 1e7-point run"
    measure large 1 "$large_cats" 1e-7 5e-8
    sizes+=(large)
else
    say "bench: only $((free_kb / 1024)) MB free in $work: the 1e7-point grid (about 2.9 GB) is skipped"
fi

say ""
say "time growth (the new step is half the step at every size; best of the runs shown):"
printf '  %10s %4s %8s %8s %8s %8s %10s %10s %8s\n' \
    points runs "wall s" "user s" "cat s" wall/cat "wall ns/pt" "user ns/pt" bytes/pt
for s in "${sizes[@]}"; do
    awk -v p="${P[$s]}" -v n="${RUNS[$s]}" -v w="${W[$s]}" -v u="${U[$s]}" -v c="${C[$s]}" \
        -v k="${RSS[$s]}" 'BEGIN {
        cs = c == "" ? "-" : sprintf("%.3f", c); r = c == "" ? "-" : sprintf("%.2f", w / c)
        printf "  %10d %4d %8.3f %8.2f %8s %8s %10.1f %10.1f %8.1f\n",
            p, n, w, u, cs, r, w / p * 1e9, u / p * 1e9, k * 1024 / p
    }'
done
say "  growth from the size before (linear: time x10, time per point x1):"
prev=''
for s in "${sizes[@]}"; do
    if [[ -n $prev ]]; then
        awk -v p="${P[$s]}" -v w="${W[$s]}" -v u="${U[$s]}" -v c="${C[$s]}" \
            -v pp="${P[$prev]}" -v pw="${W[$prev]}" -v pu="${U[$prev]}" -v pc="${C[$prev]}" 'BEGIN {
            printf "  %10d  wall x%.2f (per point x%.2f), user x%.2f (per point x%.2f)", p,
                w / pw, (w / p) / (pw / pp), u / pu, (u / p) / (pu / pp)
            if (c != "" && pc != "") printf ", cat x%.2f", c / pc
            printf "\n"
        }'
    fi
    prev=$s
done

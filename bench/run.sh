#!/usr/bin/env bash
# The million-point dialogue against the floors of writing its bytes.
#
# Builds the Release programs in build-bench and works in a folder beside
# them, on the disk that holds the build (the page cache and the syncs are
# what is measured: a tmpfs is refused). The run is begin 0, end 1, step
# 1e-6, choice 1, new step 5e-7 (1000001 points resampled onto 2000001),
# its answers on standard input and its standard output to a file. In each
# of ROUNDS rounds, after a sync, in turn:
# - the cat floor: cat writing the same five files and standard output;
# - the durable floor: the same, each file's data synced (sync -d) and the
#   folder synced once (standard output is written, not synced);
# - tabfunc itself, in a fresh folder;
# - tabfunc-plot on the files the run left.
# Prints the medians: wall and CPU (user and system) time of each, the
# ratios paired round by round, write calls per MB, the peak memory per
# construction point, against the targets.
#
# Usage: bench/run.sh            (from any directory; about a minute)
# Environment: JOBS (build jobs, default 2), ROUNDS (default 9).
set -euo pipefail

root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
program=${BENCH_PROGRAM:-$build/tabfunc}
plot="$build/tabfunc-plot"
rounds=${ROUNDS:-9}

say() { printf '%s\n' "$*"; }
die() {
    printf 'bench: %s\n' "$*" >&2
    exit 1
}

# --- tools and the build -----------------------------------------------------
command -v cmake >/dev/null || die "cmake is missing (Debian: apt-get install --no-install-recommends cmake g++)"
"$root/scripts/setup-tests" --bench || die "the benchmark's tools are missing (above)"
[[ -n ${EPOCHREALTIME:-} ]] || die "needs bash 5 or newer (for EPOCHREALTIME)"
# shellcheck source=bench/run_build.sh
source "$root/bench/run_build.sh"
build_release tabfunc tabfunc-plot

check=$(mktemp -d "$build/check.XXXXXX")
(cd "$check" && "$program" <"$root/tests/data/typical/stdin" >stdout) &&
    "$root/scripts/check-typical-run" bench "$check" "$check/stdout" ||
    die "the Release build in $build does not give the typical run"
rm -rf -- "$check"

# --- the folder, on the build's disk -----------------------------------------
work=$(mktemp -d "$build/work.XXXXXX")
cleanup() {
    cd /
    rm -rf -- "$work"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 141' PIPE
kind=$(stat -f -c %T "$work")
case $kind in
tmpfs | ramfs)
    die "$work is on a $kind, where a sync costs nothing: the figures would mean nothing (build on a disk)"
    ;;
esac
free_kb=$(df -Pk "$work" | awk 'NR == 2 { print $4 }')
((free_kb > 1400 * 1024)) || die "only $((free_kb / 1024)) MB free in $work; the rounds need about 1.4 GB"
cd "$work"
printf '0\n1\n1e-6\n1\n5e-7\n' >answers
names=(f1.txt f2.txt f3.txt Interpol.txt approximation.txt)

# --- one measured command ------------------------------------------------------
# timed NAME COMMAND...: runs it after a sync, so that no earlier run's
# pages are written back during it; keeps its wall, CPU and peak memory.
declare -A wall cpu rss
timed() {
    local name=$1
    shift
    sync
    local start=$EPOCHREALTIME
    /usr/bin/time -f '%U %S %M' -o "$work/time.txt" "$@"
    local stop=$EPOCHREALTIME
    wall[$name]+="$(awk -v a="$start" -v b="$stop" 'BEGIN { printf "%.6f", b - a }') "
    cpu[$name]+="$(awk '{ printf "%.3f", $1 + $2 }' "$work/time.txt") "
    rss[$name]=$(awk '{ print $3 }' "$work/time.txt")
}

# The floors copy the run's bytes with cat, into a fresh folder.
copy_script='cat run/stdout.txt >copy/stdout.txt
for f in "${@:2}"; do
    cat "run/$f" >"copy/$f"
    [ "$1" = durable ] && sync -d "copy/$f"
done
[ "$1" = durable ] && sync copy
true'
copy_floor() { # durable or plain
    rm -rf copy
    mkdir copy
    timed "$1" bash -c "$copy_script" bash "$1" "${names[@]}"
}

run_program() {
    rm -rf run
    mkdir run
    timed tabfunc bash -c 'cd run && exec "$0" <../answers >stdout.txt' "$program"
}

run_plot() {
    timed plot bash -c 'cd run && exec "$0" 0 1 1e-6 1 5e-7 -o ../picture.json >/dev/null' "$plot"
}

# --- the rounds -----------------------------------------------------------------
say "tabfunc: the million-point dialogue against the floors of writing its bytes"
say "$(nproc) processors, $(awk '/MemTotal/ { printf "%.0f GB", $2 / 1048576 }' /proc/meminfo), load $(cut -d' ' -f1-3 /proc/loadavg); $work on $kind ($(df -P "$work" | awk 'NR == 2 { print $1 }'))"
run_program # the bytes the floors copy
wall[tabfunc]='' cpu[tabfunc]=''
bytes=$(cat run/stdout.txt "${names[@]/#/run/}" | wc -c)
points=$(wc -l <run/f1.txt)
for ((i = 0; i < rounds; ++i)); do
    copy_floor plain
    copy_floor durable
    run_program
    run_plot
done

median() { tr ' ' '\n' | grep . | sort -g | awk '{ v[NR] = $1 } END { print (NR % 2) ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2 }'; }
# The median of the ratios, round by round.
paired() {
    paste <(tr ' ' '\n' <<<"$1" | grep .) <(tr ' ' '\n' <<<"$2" | grep .) |
        awk '{ print $1 / $2 }' | median
}
verdict() { awk -v v="$1" -v t="$2" 'BEGIN { print (v <= t ? "met" : "missed") }'; }

writes="?"
if command -v strace >/dev/null; then
    rm -rf run && mkdir run
    (cd run && strace -f -c -e trace=write,pwrite64,writev -o ../strace.txt "$program" <../answers >stdout.txt)
    calls=$(awk '$NF ~ /^(write|pwrite64|writev)$/ { n += $4 } END { print n + 0 }' strace.txt)
    writes=$(awk -v c="$calls" -v b="$bytes" 'BEGIN { printf "%.1f", c / (b / 1e6) }')
fi

w_cat=$(median <<<"${wall[plain]}") w_durable=$(median <<<"${wall[durable]}")
w_tab=$(median <<<"${wall[tabfunc]}") w_plot=$(median <<<"${wall[plot]}")
c_cat=$(median <<<"${cpu[plain]}") c_tab=$(median <<<"${cpu[tabfunc]}")
to_durable=$(paired "${wall[tabfunc]}" "${wall[durable]}")
to_cat=$(paired "${wall[tabfunc]}" "${wall[plain]}")
cpu_to_cat=$(paired "${cpu[tabfunc]}" "${cpu[plain]}")
plot_to_tab=$(paired "${wall[plot]}" "${wall[tabfunc]}")
per_point=$(awk -v k="${rss[tabfunc]}" -v p="$points" 'BEGIN { printf "%.1f", k * 1024 / p }')

say ""
say "$points points resampled onto $((points * 2 - 1)); $bytes bytes of standard output and five files; medians of $rounds rounds"
printf '  %-26s %8s %8s\n' "" "wall s" "CPU s"
printf '  %-26s %8.3f %8.3f\n' "cat floor" "$w_cat" "$c_cat"
printf '  %-26s %8.3f %8s\n' "durable floor" "$w_durable" "$(median <<<"${cpu[durable]}")"
printf '  %-26s %8.3f %8.3f\n' "tabfunc" "$w_tab" "$c_tab"
printf '  %-26s %8.3f %8.3f\n' "tabfunc-plot, same files" "$w_plot" "$(median <<<"${cpu[plot]}")"
say ""
printf '  tabfunc / durable floor   %6.2f  (target 1.25: %s; moonshot 1.0: %s)\n' "$to_durable" \
    "$(verdict "$to_durable" 1.25)" "$(verdict "$to_durable" 1.0)"
printf '  tabfunc / cat floor       %6.2f\n' "$to_cat"
printf '  CPU, tabfunc / cat        %6.2f  (target 2: %s; moonshot 1.5: %s)\n' "$cpu_to_cat" \
    "$(verdict "$cpu_to_cat" 2)" "$(verdict "$cpu_to_cat" 1.5)"
printf '  write calls per MB        %6s\n' "$writes"
printf '  peak memory per point     %6s bytes (target 40: %s)\n' "$per_point" "$(verdict "$per_point" 40)"
printf '  tabfunc-plot / tabfunc    %6.2f\n' "$plot_to_tab"

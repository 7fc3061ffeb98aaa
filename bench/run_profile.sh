#!/usr/bin/env bash
# Where the time of the large-grid dialogue goes.
#
# Samples the Release program (built in build-bench, as bench/run.sh does)
# on begin 0, end 1, step 1e-6, choice 1, new step 5e-7 with perf's software
# clock and DWARF call chains, and prints the share of number formatting,
# writing (the write system calls), making the tables (allocation, zeroing,
# page faults), the arithmetic, and the rest, then the hottest functions.
# Without a working perf it counts instructions with callgrind on a grid ten
# times smaller instead (no kernel time there).
#
# Usage: bench/run_profile.sh [STEP NEWSTEP]     (default 1e-6 5e-7)
# Environment: PROFILER=callgrind takes the callgrind way even with perf.
set -euo pipefail

root=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/.." && pwd)
build="$root/build-bench"
program="$build/tabfunc"
step=${1:-1e-6}
new_step=${2:-5e-7}

die() {
    printf 'bench: %s\n' "$*" >&2
    exit 1
}

# shellcheck source=bench/run_build.sh
source "$root/bench/run_build.sh"
build_release

work=$(mktemp -d "${TMPDIR:-/tmp}/tabfunc-profile.XXXXXX")
trap 'cd / && rm -rf -- "$work"' EXIT
trap 'exit 130' INT
trap 'exit 143' TERM
trap 'exit 129' HUP
# Output cut short (a pager or head closing the pipe) still cleans up.
trap 'exit 141' PIPE
mkdir "$work/run"
cd "$work/run"

# Shares from a report of "children self symbol" lines: formatting is
# everything under the two number writers, writing everything under the
# buffer's drain, the tables everything under their allocation; the
# arithmetic is the math library and the numerical loops' own time (which
# also holds the inlined assembly of each line).
split() {
    awk '
        function add(cat, v) { share[cat] += v }
        {
            children = $1; self = $2; sub("%", "", children); sub("%", "", self)
            sym = $0; sub(/^ *[0-9.]+% +[0-9.]+% +(\[[.k]\] +)?/, "", sym); sub(/ +$/, "", sym)
            if (sym ~ /^tabfunc::write_number$|^tabfunc::number_text$/) add("number formatting", children)
            else if (sym ~ /TextOut::drain$/) add("writing (write system calls)", children)
            else if (sym ~ /make_table$/) add("making the tables (zeroing, page faults)", children)
            else if (sym ~ /pow|sin|func::interpolation$|func::approximation$|func::massiv|func::chain$/)
                add("arithmetic (pow, sin, the interpolation and fit loops)", self)
            total_self += self
        }
        END {
            rest = 100
            for (c in share) { printf "  %6.1f%%  %s\n", share[c], c; rest -= share[c] }
            printf "  %6.1f%%  the rest (line assembly in output and SaveFile, start-up)\n", rest
        }' "$@"
}

printf '0\n1\n%s\n1\n%s\n' "$step" "$new_step" >"$work/answers"
if [[ ${PROFILER:-perf} == perf ]] && command -v perf >/dev/null &&
    perf record -q -e cpu-clock -o "$work/probe.data" true 2>/dev/null; then
    perf record -q -e cpu-clock -F 1000 --call-graph dwarf,16384 -o "$work/perf.data" \
        "$program" <"$work/answers" >stdout.txt 2>"$work/perf.err" ||
        die "perf record failed: $(cat "$work/perf.err")"
    rm -rf -- "$work/run"
    perf report -i "$work/perf.data" --children --sort sym --stdio -g none 2>/dev/null |
        grep -E '^ +[0-9.]+%' >"$work/children.txt"
    echo "perf, software clock, step $step, new step $new_step: share of the run's samples"
    split "$work/children.txt"
    echo "by library (libstdc++ is its to_chars; libc's memchr and memmove are mostly called from"
    echo "the number text, its write from the output buffer):"
    perf report -i "$work/perf.data" --no-children --sort dso --stdio -g none 2>/dev/null |
        grep -E '^ +[0-9.]+%' | head -6
    echo "hottest functions (own time; libstdc++'s unnamed ones are its to_chars internals):"
    perf report -i "$work/perf.data" --no-children --sort dso,sym --stdio -g none 2>/dev/null |
        grep -E '^ +[0-9.]+%' | head -15
else
    command -v valgrind >/dev/null ||
        die "neither a working perf (Debian: linux-perf) nor valgrind is available"
    small_step=$(awk -v s="$step" 'BEGIN { print s * 10 }')
    small_new=$(awk -v s="$new_step" 'BEGIN { print s * 10 }')
    printf '0\n1\n%s\n1\n%s\n' "$small_step" "$small_new" >"$work/answers"
    valgrind -q --tool=callgrind --callgrind-out-file="$work/callgrind.out" \
        "$program" <"$work/answers" >stdout.txt
    rm -rf -- "$work/run"
    # The same two columns as perf's report, from callgrind's inclusive and
    # exclusive instruction counts. Callgrind lists a function once for each
    # source file it was inlined from: own counts add up, inclusive ones do
    # not, so the largest is kept.
    # shellcheck disable=SC2016 # an awk program, not shell expansions
    names='/^ *[0-9,]+ \(/ { n = $1; gsub(",", "", n); sym = $0
        sub(/^[^:]*:/, "", sym); sub(/ \[[^]]*\]$/, "", sym)
        sub(/\([^()]*\)( const)?$/, "", sym); print n, sym }'
    callgrind_annotate --threshold=100 --inclusive=yes "$work/callgrind.out" 2>/dev/null |
        awk "$names" >"$work/incl.txt"
    callgrind_annotate --threshold=100 "$work/callgrind.out" 2>/dev/null |
        awk "$names" >"$work/self.txt"
    awk 'NR == FNR { self[substr($0, index($0, " ") + 1)] += $1; next }
        FNR == 1 { total = $1 }
        { sym = substr($0, index($0, " ") + 1); if (!(sym in incl) || $1 > incl[sym]) incl[sym] = $1 }
        END { for (sym in incl) printf "  %.2f%%  %.2f%%  %s\n", incl[sym] * 100 / total,
                  self[sym] * 100 / total, sym }' \
        "$work/self.txt" "$work/incl.txt" >"$work/children.txt"
    echo "callgrind, instructions, step $small_step, new step $small_new (no kernel time):"
    split "$work/children.txt"
    echo "hottest functions (own instructions):"
    callgrind_annotate "$work/callgrind.out" 2>/dev/null | grep -E '^ *[0-9,]+ \(' | sed -n '2,16p'
fi

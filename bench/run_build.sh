# Sourced by the benchmark scripts: builds the plain Release programs named
# (tabfunc when none is) in $build (never a sanitizer build, even in a
# reused directory), showing the build's output only when it fails. Needs
# $root, $build and a `die`.
build_release() {
    local log targets=("${@:-tabfunc}")
    log=$(mktemp)
    if ! { cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release -DTABFUNC_SANITIZE=OFF &&
        cmake --build "$build" -j "${JOBS:-2}" --target "${targets[@]}"; } >"$log" 2>&1; then
        cat "$log" >&2
        rm -f -- "$log"
        die "the Release build failed"
    fi
    rm -f -- "$log"
}

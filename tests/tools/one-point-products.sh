#!/usr/bin/env bash
# Writes tests/data/one-point-products.txt: the one-point product dialogue
# "x x 1 4 1" at every 68th of the hard cases for rounding sin x (about 300
# of them, with alternate signs), as the model of the dialogue runs it with
# MPFR's sine (a native build's tests/tabfunc_model). Each line holds the
# answer x as typed, then, as the dialogue writes them, x cubed, sin x, their
# product (which the one-point resampling keeps), the equation line or "-"
# where none is printed, and the fitted value; tab-separated.
#
#   tests/tools/one-point-products.sh build/tests/tabfunc_model > tests/data/one-point-products.txt
set -euo pipefail
model=$(realpath "$1")
here=$(cd "$(dirname "$0")/../data" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
echo "# One-point product dialogues at hard cases for rounding sin x, from tests/tools/one-point-products.sh:"
echo "# x as typed, x^3, sin x, x^3 sin x, the equation line (- for none), the fitted value."
n=0
grep -v '^#' "$here/sin-hard-cases.txt" | awk 'NR % 68 == 1' | while read -r hex; do
  n=$((n + 1))
  x=$(printf '%.17g' "$hex")
  [ $((n % 2)) = 0 ] && x=$(printf '%.17g' "-$hex" | sed 's/^--/-/')
  rm -f "$work"/*.txt
  (cd "$work" && printf '%s %s 1 4 1' "$x" "$x" | "$model" >stdout)
  value() { sed -n 's/^0 \(.*\) $/\1/p' "$work/$1"; }
  equation=$(grep -o 'approximation: approximation .*' "$work/stdout" | sed 's/^approximation: //' || true)
  printf '%s\t%s\t%s\t%s\t%s\t%s\n' "$x" "$(value f1.txt)" "$(value f2.txt)" "$(value f3.txt)" \
    "${equation:--}" "$(value approximation.txt)"
done

#!/usr/bin/env bash
# Runs every Linux test program under valgrind memcheck on the reduced sweep.
# Any invalid read or write, use of uninitialised bytes in a decision or a
# result, or bad free fails the run (leaks are not looked at: the tests keep
# their started host for the life of the process, as the host does). The
# programs run side by side, at most eight at once; each prints its time.
#
# Every test runs, and every test must pass, except those that need what
# valgrind does not emulate: its SSE arithmetic ignores MXCSR's rounding
# control, flush-to-zero and denormals-are-zero, and it drops the exception
# flags. The routines that divide or composite rounding toward zero therefore
# give other values under it, and the checks of MXCSR values fail; those
# tests (listed below) are still run for their memory accesses, and only
# their own failures are let through.
# Usage: scripts/valgrind_tests.sh [test program names, default: all]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"
bash scripts/install_packages.sh valgrind

cmake --preset default >/dev/null
cmake --build --preset default -j8

if (($#)); then
  programs=()
  for name in "$@"; do programs+=("build/default/tests/${name}_tests"); done
else
  programs=(build/default/tests/*_tests)
fi
logs=build/valgrind
rm -rf "$logs"
mkdir -p "$logs"

# Tests whose results depend on MXCSR modes valgrind does not emulate.
emulation_limited=(
  'Blend/BlendSweep.MatchesOracleAtEveryAlignmentAndWidth/(ColorBurn16|CombineCoverageOver16|CombineCoverageUnder16|DividePlanes16)(_avx2)?'
  'Blend/(DivisionRounding|FloatCompositing).CallersMxcsrComesBackAndResultsMatch/.*'
  'FloatShortcuts.MinPlanesFloatGivesTheCallersMxcsrBack'
  'Paint/PaintCoverage.(CallersControlWordComesBackOnEveryPath|StreamedSharesMatchTheOracle)/AccumulateCoverage(8|16)(_avx2)?'
  'StartUp.(SucceedsInstallsTheTablesAndSetsFlushToZeroOnly|SuiteAcquisitionScenarios)'
)
limited_pattern="^($(IFS='|'; echo "${emulation_limited[*]}"))\$"
memory_error=99

run_program() {
  local program=$1 name start=$SECONDS status=0
  name=$(basename "$program")
  # The tests' own global operator new stays in place (one test watches it).
  FENNICK_SWEEP=reduced valgrind --tool=memcheck --error-exitcode=$memory_error --leak-check=no --track-origins=yes \
    --soname-synonyms=somalloc=nouserintercepts --log-file="$logs/$name.valgrind" \
    "$program" --gtest_brief=1 >"$logs/$name.log" 2>&1 || status=$?
  if ((status == memory_error)); then
    echo "=== $name: memcheck found errors ($((SECONDS - start)) s)"
    return 1
  fi
  local failures unexpected
  failures=$(sed -n 's/^\[  FAILED  \] \([^ ,]*\).*/\1/p' "$logs/$name.log" | grep -Ev '^[0-9]+$' | sort -u || true)
  unexpected=$(grep -Ev "$limited_pattern" <<<"$failures" | grep . || true)
  if ((status != 0)) && [[ -n "$unexpected" || -z "$failures" ]]; then
    echo "=== $name: tests failed under memcheck ($((SECONDS - start)) s): ${unexpected:-exit status $status}"
    return 1
  fi
  local note=""
  ((status == 0)) || note=" ($(grep -c . <<<"$failures") tests differ only through valgrind's MXCSR emulation)"
  echo "=== $name passed under memcheck in $((SECONDS - start)) s$note"
}

pids=()
for program in "${programs[@]}"; do
  while (($(jobs -rp | wc -l) >= 8)); do wait -n || true; done
  run_program "$program" &
  pids+=($!)
done
failed=()
for i in "${!programs[@]}"; do
  wait "${pids[$i]}" || failed+=("${programs[$i]}")
done
if ((${#failed[@]})); then
  for program in "${failed[@]}"; do
    name=$(basename "$program")
    echo "===== $name failed; its output and memcheck's report:" >&2
    tail -n 50 "$logs/$name.log" >&2
    grep -v '^==[0-9]*== *$' "$logs/$name.valgrind" | head -n 200 >&2
  done
  exit 1
fi
echo "all ${#programs[@]} test programs passed under memcheck"

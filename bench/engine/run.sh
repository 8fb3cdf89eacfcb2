#!/usr/bin/env bash
# The working-time engine's figures: (a) days per second of the pure day
# calculation, (b) days per second of RecalculateDay on a demo installation of
# 300 employees (embedded Firebird), one call a day and batched a week at a
# time, with the share of the time spent outside the pure calculation; (c) the
# working-time rules: days per second of the pure rules core, RecalculateDays
# of four weeks with the rules and without them (same run), and the time of
# BookAbsence for a two-week holiday with its recalculation.
#   bench/engine/run.sh [ENGINE_BENCH [ZORVWEB_ADMIN]]   (default: builds them in build/bench)
#   REPETITIONS=3 bench/engine/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${1:-}
admin=${2:-}
if [[ -z $bench ]]; then
    build=$root/build/bench
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORV_TEST_PAGES=ON -DZORV_BENCH=ON >/dev/null
    ninja -C "$build" -j2 engine_bench zorvweb-admin
    bench=$build/bench/engine/engine_bench
    admin=$build/src/tools/zorvweb-admin
fi
[[ -x $bench && -x $admin ]] || { echo "no benchmark at $bench or no zorvweb-admin at $admin" >&2; exit 2; }

home=$(mktemp -d /tmp/zorvweb-engine-bench-XXXXXX)
json=$(mktemp /tmp/zorvweb-engine-bench-XXXXXX.json)
log=$(mktemp /tmp/zorvweb-engine-bench-XXXXXX.log)
trap 'rm -rf "$home" "$json" "$log"' EXIT
today=11/06/2025
"$admin" demo --home "$home/demo" --employees 300 --today "$today" >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
ENGINE_BENCH_HOME=$home/demo ENGINE_BENCH_TODAY=$today \
"$bench" --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_display_aggregates_only=true \
         --benchmark_out="$json" --benchmark_out_format=json >"$log" 2>&1 || { cat "$log" >&2; exit 1; }
/usr/bin/python3 - "$json" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r for r in runs if r.get("aggregate_name") == "median"}
if not median:  # a single repetition has no aggregates
    median = {r["run_name"].split("/")[0]: r for r in runs if r.get("run_type") == "iteration"}
pure = median["BM_PureDay"]["days/s"]
print(f"(a) pure day calculation        {pure:12,.0f} days/s   goal 500 000: {'met' if pure >= 500000 else 'missed'}")
written = {}  # per benchmark, the counts of each repetition in order
for r in runs:
    if r.get("run_type") == "iteration" and "calls writing" in r:
        written.setdefault(r["run_name"].split("/")[0], []).append((int(r["calls writing"]), int(r["rows written"])))
for name, label, unit in (("BM_RecalculateDay", "one call a day", "days"),
                          ("BM_RecalculateWeekBatched", "four weeks a call", "calls")):
    r = median[name]
    seconds = r["real_time"] / 1000.0
    share = 1.0 - r["pure s"] / seconds if seconds > 0 else 0.0
    rate = r["days/s"]
    print(f"(b) RecalculateDay, {label:17} {rate:8,.0f} days/s   goal 2 000: {'met' if rate >= 2000 else 'missed'}")
    counts = ", ".join(f"{calls} {unit} / {rows} rows" for calls, rows in written[name])
    print(f"      {int(r['employees'])} employees; wrote, per repetition: {counts}; "
          f"time not in the pure calculation (estimate): {share:4.0%}")
rules = median["BM_RulesCore"]["days/s"]
print(f"(c) pure rules core             {rules:12,.0f} days/s   goal 500 000: {'met' if rules >= 500000 else 'missed'}")
on, off = median["BM_RecalculateRulesOn"]["days/s"], median["BM_RecalculateRulesOff"]["days/s"]
ratio = on / off if off > 0 else 0.0
print(f"    RecalculateDays, rules on   {on:8,.0f} days/s, off {off:8,.0f} days/s: ratio {ratio:.2f}   "
      f"goal 0.5: {'met' if ratio >= 0.5 else 'missed'}")
book = median["BM_BookTwoWeekHoliday"]["real_time"]
print(f"    BookAbsence, two weeks with recalculation {book:6.1f} ms   goal < 200 ms: {'met' if book < 200 else 'missed'}")
PY

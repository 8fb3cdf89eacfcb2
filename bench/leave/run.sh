#!/usr/bin/env bash
# Employees per second of RecalcLeaveBalance and CalcLeaveAllowance over every
# employee of a fresh demo installation (zorvweb-admin demo --employees 300),
# with its embedded databases. Also checks that the demo's stored leave
# figures are what the two operations compute (nothing written, nothing differing).
#   bench/leave/run.sh [LEAVE_BENCH ZORVWEB_ADMIN]   (default: builds both in build/bench)
#   EMPLOYEES=300 REPETITIONS=3 bench/leave/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${1:-}
admin=${2:-}
if [[ -z $bench || -z $admin ]]; then
    build=$root/build/bench
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORV_TEST_PAGES=ON -DZORV_BENCH=ON >/dev/null
    ninja -C "$build" -j2 leave_bench zorvweb-admin
    bench=$build/bench/leave/leave_bench
    admin=$build/src/tools/zorvweb-admin
fi
[[ -x $bench && -x $admin ]] || { echo "no benchmark at $bench or no admin tool at $admin" >&2; exit 2; }

work=$(mktemp -d /tmp/zorvweb-leave-bench-XXXXXX)
trap 'rm -rf "$work"' EXIT
"$admin" demo --home "$work/home" --employees "${EMPLOYEES:-300}" >/dev/null
"$bench" --home "$work/home" --benchmark_repetitions="${REPETITIONS:-3}" --benchmark_report_aggregates_only=true \
         --benchmark_out="$work/out.json" --benchmark_out_format=json >"$work/log" 2>&1 || { cat "$work/log" >&2; exit 1; }
/usr/bin/python3 - "$work/out.json" "$(head -1 "$work/log")" <<'PY'
import json, sys
runs = json.load(open(sys.argv[1]))["benchmarks"]
median = {r["run_name"].split("/")[0]: r for r in runs if r.get("aggregate_name") == "median"}
print(sys.argv[2])
balance, allowance = median["BM_RecalcLeaveBalance"], median["BM_CalcLeaveAllowance"]
employees = int(sys.argv[2].split()[0])
def cpu_ms(run):  # this process's CPU per employee (the embedded engine runs inside it)
    return run["cpu_time"] / employees
print(f"RecalcLeaveBalance   {balance['employees/s']:8,.0f} employees/s   {cpu_ms(balance):5.2f} ms CPU each   "
      f"written {balance['written']:.0f}  failed {balance['failed']:.0f}")
print(f"CalcLeaveAllowance   {allowance['employees/s']:8,.0f} employees/s   {cpu_ms(allowance):5.2f} ms CPU each   "
      f"differing {allowance['differing']:.0f}  failed {allowance['failed']:.0f}")
bad = balance["written"] + balance["failed"] + allowance["differing"] + allowance["failed"]
sys.exit(1 if bad else 0)
PY

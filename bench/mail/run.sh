#!/usr/bin/env bash
# Mails per second of the outbox sender ("zorvweb-admin mail-sender") against a
# local aiosmtpd that drops what it gets: one sender, then two at once.
#   bench/mail/run.sh [MAIL_BENCH]      (default: builds build/bench/bench/mail/mail_bench)
#   ROWS=5000 bench/mail/run.sh
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
bench=${1:-}
if [[ -z $bench ]]; then
    build=$root/build/bench
    cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DZORV_TEST_PAGES=ON -DZORV_BENCH=ON >/dev/null
    ninja -C "$build" -j2 mail_bench
    bench=$build/bench/mail/mail_bench
fi
[[ -x $bench ]] || { echo "no benchmark at $bench" >&2; exit 2; }
"$bench" "${ROWS:-2000}" 1
"$bench" "${ROWS:-2000}" 2

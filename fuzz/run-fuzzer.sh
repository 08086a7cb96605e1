#!/bin/sh
# Usage: run-fuzzer.sh FUZZER SEEDS WORK [libFuzzer options...]
# Fuzzes for FUZZ_SECONDS seconds (20 unless set). The committed seeds in SEEDS are read, never written:
# new inputs go to WORK/corpus, and an input that fails is kept in WORK/findings. The fuzzer's running
# commentary goes to WORK/log; what is shown is its summary, or on a finding the report that names it.
set -u
fuzzer=$1
seeds=$2
work=$3
shift 3
mkdir -p "$work/corpus" "$work/findings"
# A single input that takes seconds is a fault too: every call costs at most its visible pixels.
if "$fuzzer" -max_total_time="${FUZZ_SECONDS:-20}" -timeout=10 -print_final_stats=1 \
    -artifact_prefix="$work/findings/" "$@" "$work/corpus" "$seeds" > "$work/log" 2>&1; then
    tail -n 8 "$work/log"
else
    tail -n 80 "$work/log"
    exit 1
fi

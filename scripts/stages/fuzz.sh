#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz/ with clang, AddressSanitizer and
# UndefinedBehaviorSanitizer in build-fuzz/, then runs each for a bounded time
# on its seed corpus, as many at once as there are cores. Fails on any crash, hang, leak or sanitizer report.
#
#   scripts/stages/fuzz.sh                    # 30 s per target
#   FUZZ_SECONDS=3600 scripts/stages/fuzz.sh  # longer runs
#
# New inputs collect in build-fuzz/corpus/<target>/ and are read again by the
# next run; the seed corpora in the repository are never written. A finding
# is kept as build-fuzz/artifacts/<target>-crash-... for reproduction:
#   build-fuzz/tests/fuzz/<target>_fuzz <artifact>
set -euo pipefail

root=$(cd "$(dirname "$0")/../.." && pwd)
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${FUZZ_SECONDS:-30}
jobs=${JOBS:-$(nproc)}
targets=(tokenizer readings general_number rotate_run board_reader picture)

# clang with libFuzzer and the sanitizer runtimes, llvm-symbolizer for the
# stack traces of a finding.
if ! command -v clang++ >/dev/null || ! command -v llvm-symbolizer >/dev/null ||
   ! echo 'int main(){}' | clang++ -x c++ -fsanitize=fuzzer-no-link,address -o /dev/null - 2>/dev/null; then
  if [ "$(id -u)" = 0 ] && command -v apt-get >/dev/null; then
    apt-get install -y --no-install-recommends clang libclang-rt-14-dev llvm
  else
    echo "fuzz.sh: needs clang, libclang-rt-14-dev and llvm (apt-get install clang libclang-rt-14-dev llvm)" >&2
    exit 1
  fi
fi

sanitizers="-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer"
CXX=clang++ cmake -S "$root" -B "$build" \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DVELMARO_FUZZ=ON -DVELMARO_BUILD_TESTS=OFF -DVELMARO_BUILD_APP=OFF -DVELMARO_BUILD_BENCH=OFF \
  -DCMAKE_CXX_FLAGS="$sanitizers -fsanitize=fuzzer-no-link"
cmake --build "$build" -j "$jobs" --target "${targets[@]/%/_fuzz}"

export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$root/scripts/config/lsan.supp}
mkdir -p "$build/artifacts" "$build/logs"
# Each target runs for its own bounded time, as many at once as there are
# cores: the fuzzers are single-threaded.
fuzz() {  # TARGET: 0 when it found nothing
  local target=$1 corpus="$build/corpus/$1" log="$build/logs/$1.log"
  mkdir -p "$corpus"
  "$build/tests/fuzz/${target}_fuzz" "$corpus" "$root/tests/fuzz/corpus/$target" \
    -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=8192 \
    -print_final_stats=1 -artifact_prefix="$build/artifacts/$target-" >"$log" 2>&1
}
declare -A running=()
failed=()
finish() {  # TARGET PID
  local target=$1 log="$build/logs/$1.log"
  if wait "$2"; then
    echo "== $target: ${seconds}s"
    grep -E '^stat::number_of_executed_units|^Done' "$log" || true
  else
    echo "!! $target found a fault:" >&2
    grep -v '^#' "$log" | tail -n 60 >&2
    failed+=("$target")
  fi
}
pending=("${targets[@]}")
while [ ${#pending[@]} -gt 0 ] || [ ${#running[@]} -gt 0 ]; do
  while [ ${#pending[@]} -gt 0 ] && [ ${#running[@]} -lt "$jobs" ]; do
    fuzz "${pending[0]}" &
    running[${pending[0]}]=$!
    pending=("${pending[@]:1}")
  done
  # The first started of those running ends first: all run equally long.
  for target in "${targets[@]}"; do
    if [ -n "${running[$target]:-}" ]; then
      finish "$target" "${running[$target]}"
      unset "running[$target]"
      break
    fi
  done
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "fuzz.sh: findings in: ${failed[*]} (artifacts in $build/artifacts)" >&2
  exit 1
fi
echo "fuzz.sh: no findings"

#!/usr/bin/env bash
# Builds a fuzzer with clang (sanitizers on) in build-fuzz and runs it for the given number of
# seconds (default 60): block_fuzzer (the default: element-list blocks, drawn) from the seed corpus
# in fuzz/corpus, or dib_fuzzer (the BMP decoder alone, fast) from the pictures in
# fuzz/corpus-dib and tests/platform/gdi/bmp. New inputs go to build-fuzz/corpus[-dib],
# findings to build-fuzz/findings/. Inputs may grow to 1 MiB from the start (no length ramp), so
# long chains and large pictures are reached.
# picture_fuzzer (the picture opcode stream) starts from the seeds in fuzz/corpus-picture.
# rtf_fuzzer (the components list's rich text), library_fuzzer (library page files),
# printrec_fuzzer (the printer record), sheettext_fuzzer (text pasted into a spreadsheet),
# netpacket_fuzzer (received datagrams), textdoc_fuzzer (text documents) and emf_fuzzer (the
# enhanced-metafile player) start from the seeds in fuzz/corpus-<name without _fuzzer>.
# ini_fuzzer and document_fuzzer start from an empty corpus in build-fuzz.
# Usage: [FUZZ_TARGET=dib_fuzzer|ini_fuzzer|document_fuzzer|picture_fuzzer|rtf_fuzzer|
#         library_fuzzer|printrec_fuzzer|sheettext_fuzzer|netpacket_fuzzer|textdoc_fuzzer|
#         emf_fuzzer] scripts/fuzz.sh [seconds] [extra libFuzzer options...]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
build=${FUZZ_BUILD_DIR:-build-fuzz}
CC=clang CXX=clang++ cmake -S . -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DTARVO_FUZZ=ON -DTARVO_SANITIZE=ON -DTARVO_BENCH=OFF >/dev/null
target=${FUZZ_TARGET:-block_fuzzer}
cmake --build "$build" --target "$target" -j4
case "$target" in
  dib_fuzzer) corpus="$build/corpus-dib"; seeds=(fuzz/corpus-dib tests/platform/gdi/bmp) ;;
  block_fuzzer) corpus="$build/corpus"; seeds=(fuzz/corpus) ;;
  picture_fuzzer) corpus="$build/corpus-picture"; seeds=(fuzz/corpus-picture) ;;
  rtf_fuzzer | library_fuzzer | printrec_fuzzer | sheettext_fuzzer | netpacket_fuzzer | \
    textdoc_fuzzer | emf_fuzzer)
    corpus="$build/corpus-${target%_fuzzer}"; seeds=("fuzz/corpus-${target%_fuzzer}") ;;
  *) corpus="$build/corpus-${target%_fuzzer}"; seeds=() ;;  # ini_fuzzer, document_fuzzer
esac
mkdir -p "$corpus" "$build/findings"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1}
export LSAN_OPTIONS=${LSAN_OPTIONS:-suppressions=$PWD/tests/lsan.supp:print_suppressions=0}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}
exec "$build/bin/$target" -max_total_time="$seconds" -max_len=1048576 -len_control=0 \
  -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$build/findings/" -print_final_stats=1 "$@" \
  "$corpus" ${seeds[@]+"${seeds[@]}"}

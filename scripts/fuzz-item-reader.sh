#!/bin/sh
# Builds the item reader's libFuzzer target with clang (address and undefined-behaviour
# sanitizers on the whole core) and runs it.
# Usage: scripts/fuzz-item-reader.sh [BUILD_FOLDER [SECONDS]]   (defaults: build-fuzz, 20)
# Exits 77 when clang or its libFuzzer runtime is missing.
set -eu
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
build_dir="${1:-$source_dir/build-fuzz}"
seconds="${2:-20}"

command -v clang++ >/dev/null 2>&1 || { echo "clang++ not found"; exit 77; }
probe_dir="$(mktemp -d)"
trap 'rm -rf "$probe_dir"' EXIT
printf 'extern "C" int LLVMFuzzerTestOneInput(const char*, unsigned long) { return 0; }\n' \
  >"$probe_dir/probe.cpp"
if ! clang++ -fsanitize=fuzzer "$probe_dir/probe.cpp" -o "$probe_dir/probe" 2>/dev/null; then
  echo "clang's libFuzzer runtime is not installed"
  exit 77
fi

sanitizers="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined"
if [ ! -f "$build_dir/build.ninja" ]; then
  cmake -S "$source_dir" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_CXX_COMPILER=clang++ -DPELTERRA_FUZZ=ON \
    -DCMAKE_CXX_FLAGS="$sanitizers" \
    -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
fi
cmake --build "$build_dir" --target item_reader_fuzz

corpus="$build_dir/item-reader-corpus"
mkdir -p "$corpus"
# Seeds: an item of 19 empty fields and a new item as the editor writes them.
empty_field='"{"\r\n""\r\n"}"\r\n'
seed=""
for k in $(seq 1 19); do seed="$seed$empty_field"; done
printf "$seed" >"$corpus/seed-empty"
printf '"{"\r\n"a\r\nb"\r\n"}"\r\n"{"\r\n"http://"\r\n"}"\r\n' >"$corpus/seed-multiline"

exec "$build_dir/items/item_reader_fuzz" -max_total_time="$seconds" -max_len=4096 \
  -dict="$source_dir/items/fuzz/item_reader.dict" -print_final_stats=1 "$corpus"

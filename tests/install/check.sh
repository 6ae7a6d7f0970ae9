#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds a consumer with find_package.
set -euo pipefail
build=$1; src=$2
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
test -f "$tmp/prefix/lib/pkgconfig/zrofdapi.pc"
test -f "$tmp/prefix/include/zrofdapi/zrofdapi.h"
cmake -S "$src" -B "$tmp/b" -DCMAKE_PREFIX_PATH="$tmp/prefix" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="${CONSUMER_FLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${CONSUMER_FLAGS:-}" >/dev/null
cmake --build "$tmp/b" >/dev/null
"$tmp/b/consumer"

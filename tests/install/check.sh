#!/usr/bin/env bash
# Installs the build into a temporary prefix and builds a consumer with find_package.
#   --bodies   also: every function the installed headers declare has a body in an
#              installed library, but those listed in missing-bodies.txt
#   --exports  also: the installed libzrofdapi.so exports no internal class (a build
#              with tests off)
set -euo pipefail
build=$1; src=$2; shift 2
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
tmp=$(mktemp -d); trap 'rm -rf "$tmp"' EXIT
cmake --install "$build" --prefix "$tmp/prefix" >/dev/null
test -f "$tmp/prefix/lib/pkgconfig/zrofdapi.pc"
test -f "$tmp/prefix/include/zrofdapi/zrofdapi.h"
cmake -S "$src" -B "$tmp/b" -DCMAKE_PREFIX_PATH="$tmp/prefix" -DCMAKE_BUILD_TYPE=Release \
      -DCMAKE_CXX_FLAGS="${CONSUMER_FLAGS:-}" -DCMAKE_EXE_LINKER_FLAGS="${CONSUMER_FLAGS:-}" >/dev/null
cmake --build "$tmp/b" >/dev/null
"$tmp/b/consumer"
for arg in "$@"; do
  case $arg in
    --bodies) python3 "$here/link_probe.py" "$tmp/prefix" "$here/missing-bodies.txt" ;;
    --exports) python3 "$here/check_exports.py" "$tmp/prefix" "$root" ;;
    *) echo "check.sh: unknown option $arg" >&2; exit 2 ;;
  esac
done

#!/usr/bin/env bash
# Installs what the tests need, builds the project twice (plain and with
# AddressSanitizer + UndefinedBehaviorSanitizer) and runs every test: the unit
# tests, the page-script tests and the end-to-end tests of the real shell
# under Xvfb, with a session D-Bus and an unlocked gnome-keyring.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"

echo "== format"
"$top/scripts/check-format.sh"

echo "== build"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
"$top/scripts/build.sh" "$top/build-asan" -DCMAKE_BUILD_TYPE=Debug -DPELKO_SANITIZE=ON

echo "== tests"
"$top/scripts/with-test-env.sh" ctest --test-dir "$top/build" --output-on-failure -j 4 --timeout 600

echo "== unit tests under ASan + UBSan"
export ASAN_OPTIONS=detect_leaks=1:abort_on_error=1
export LSAN_OPTIONS=suppressions=$top/tests/lsan.supp:print_suppressions=0
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
"$top/scripts/with-test-env.sh" ctest --test-dir "$top/build-asan" -L unit --output-on-failure -j 4 --timeout 600
echo "== all tests passed"

#!/usr/bin/env bash
# Installs what the shell needs, builds it and starts it on its built-in start
# address. Needs a graphical session.
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
"$top/scripts/install-deps.sh"
"$top/scripts/build.sh" "$top/build" -DCMAKE_BUILD_TYPE=RelWithDebInfo
exec "$top/build/src/pelko-quorel" "$@"

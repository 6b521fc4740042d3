#!/usr/bin/env bash
# with_private_keyring.sh CMD...: runs CMD on a session bus of its own with a
# gnome-keyring whose login keyring has an empty password. For tests that
# lock the keyring: the test environment's keyring is shared with the tests
# that run beside them.
set -euo pipefail
home=$(mktemp -d /tmp/pelko-private-keyring.XXXXXX)
mkdir -m 700 "$home/runtime"
export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_DATA_HOME=$home/data XDG_CONFIG_HOME=$home/config \
  XDG_CACHE_HOME=$home/cache
DBUS_SESSION_BUS_ADDRESS=$(dbus-daemon --session --fork --print-address=1 --print-pid=3 3>"$home/bus.pid")
export DBUS_SESSION_BUS_ADDRESS
printf '\n' | gnome-keyring-daemon --foreground --unlock --components=secrets >/dev/null 2>&1 &
keyring=$!
cleanup() {
  kill "$keyring" 2>/dev/null || true
  kill "$(cat "$home/bus.pid")" 2>/dev/null || true
  rm -rf "$home"
}
trap cleanup EXIT
for _ in $(seq 200); do
  gdbus call --session --dest org.freedesktop.secrets --object-path /org/freedesktop/secrets \
    --method org.freedesktop.Secret.Service.ReadAlias default 2>/dev/null | grep -q login && break
  sleep 0.05
done
"$@"

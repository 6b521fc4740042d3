#!/usr/bin/env bash
# with-test-env.sh CMD...: runs CMD with a private HOME, a session D-Bus, an
# unlocked gnome-keyring (Secret Service), and an Xvfb display with the
# openbox window manager (EWMH, so window states such as maximized are real).
set -euo pipefail
if [ -z "${PELKO_TEST_ENV_INNER:-}" ]; then
  home=$(mktemp -d /tmp/pelko-test-home.XXXXXX)
  trap 'rm -rf "$home"' EXIT
  mkdir -p "$home/.cache" "$home/.local/share" "$home/.config" "$home/runtime"
  chmod 700 "$home/runtime"
  export HOME=$home XDG_RUNTIME_DIR=$home/runtime XDG_CACHE_HOME=$home/.cache \
    XDG_DATA_HOME=$home/.local/share XDG_CONFIG_HOME=$home/.config
  PELKO_TEST_ENV_INNER=1 dbus-run-session -- "$0" "$@"
  exit $?
fi

# Inside the session bus: unlock a fresh login keyring with an empty password
# (a truly empty input fails, a lone newline works).
eval "$(printf '\n' | gnome-keyring-daemon --unlock --components=secrets)" >/dev/null
export GNOME_KEYRING_CONTROL SSH_AUTH_SOCK 2>/dev/null || true

Xvfb -displayfd 4 -screen 0 1920x1080x24 -nolisten tcp 4>"$HOME/display" 2>"$HOME/xvfb.log" &
xvfb=$!
for _ in $(seq 100); do [ -s "$HOME/display" ] && break; sleep 0.05; done
export DISPLAY=":$(cat "$HOME/display")"
openbox --sm-disable >"$HOME/openbox.log" 2>&1 &
wm=$!
for _ in $(seq 100); do xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id' && break; sleep 0.05; done
cleanup() { kill "$wm" "$xvfb" 2>/dev/null || true; }
trap cleanup EXIT
set +e
"$@"
rc=$?
set -e
exit $rc

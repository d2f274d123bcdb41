#!/bin/sh
# Runs a command in a private session bus with a freshly unlocked keyring and
# a throw-away HOME, so tests never touch the user's own vault. There is no
# DISPLAY: a locked keyring would otherwise open a password prompt and hang.
set -u
scratch=$(mktemp -d)
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
  dbus-run-session -- sh -c '
    printf %s halvane-test | gnome-keyring-daemon --unlock --components=secrets >/dev/null || exit 1
    "$@"
  ' sh "$@"
status=$?
rm -rf "$scratch"
exit $status

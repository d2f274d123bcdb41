#!/bin/sh
# Runs a command on a private session bus that activates nothing by itself.
#   with-toast-server.sh dunst COMMAND...   a real notification server (dunst,
#                                           on a headless X server) owns the bus name
#   with-toast-server.sh none COMMAND...    no notification server at all
# When dunst is not installed the command still runs; its tests skip.
set -u
mode=$1
shift
here=$(cd "$(dirname "$0")" && pwd)
scratch=$(mktemp -d)
mkdir -p "$scratch/home" "$scratch/runtime"
chmod 700 "$scratch/runtime"
sed "s|@SCRATCH@|$scratch|" "$here/toast-bus.conf.in" >"$scratch/bus.conf"

run() {
  env -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" XDG_CONFIG_HOME="$scratch/home" \
    dbus-run-session --config-file="$scratch/bus.conf" -- "$@"
}

if [ "$mode" = dunst ] && command -v dunst >/dev/null 2>&1 && command -v xvfb-run >/dev/null 2>&1; then
  run xvfb-run -a sh -c '
    dunst -config "$0" >/dev/null 2>&1 &
    server=$!
    tries=0
    until dbus-send --session --print-reply --dest=org.freedesktop.DBus /org/freedesktop/DBus \
            org.freedesktop.DBus.NameHasOwner string:org.freedesktop.Notifications 2>/dev/null | grep -q true; do
      tries=$((tries + 1))
      [ $tries -gt 100 ] && break
      sleep 0.05
    done
    "$@"
    status=$?
    kill $server 2>/dev/null
    wait $server 2>/dev/null
    exit $status
  ' "$here/dunstrc" "$@"
else
  unset DISPLAY
  run "$@"
fi
status=$?
rm -rf "$scratch"
exit $status

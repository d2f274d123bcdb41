#!/usr/bin/env bash
# Makes the Debian package of a build tree, unpacks it into a scratch root
# and checks it: the program and its library, the launcher entry, the icons,
# the software-centre entry, the dependencies dpkg-shlibdeps found and the QML
# modules it cannot see; then starts the unpacked program until its first frame.
#   check-package.sh CPACK BUILD-DIR SOURCE-DIR QT-QML-DIR
set -uo pipefail
cpack=$1
build=$2
sources=$3
qml_dir=$4

# The Debian package that holds each QML module the program loads. Every
# module imported under src/ must be here; dpkg -S confirms the package of
# each module this system has.
declare -A qml_package=(
  [QtQuick]=qml6-module-qtquick
  [QtQuick.Controls]=qml6-module-qtquick-controls
  [QtQuick.Controls.impl]=qml6-module-qtquick-controls
  [QtQuick.Controls.Material]=qml6-module-qtquick-controls
  [QtQuick.Controls.Material.impl]=qml6-module-qtquick-controls
  [QtQuick.Dialogs]=qml6-module-qtquick-dialogs
  [QtQuick.Layouts]=qml6-module-qtquick-layouts
  [QtQuick.Shapes]=qml6-module-qtquick-shapes
  # Qt's own save dialog, shown where the desktop has none, lists the
  # folders with it.
  [Qt.labs.folderlistmodel]=qml6-module-qt-labs-folderlistmodel
  # Imported by the modules above.
  [QtQml]=qml6-module-qtqml
  [QtQml.Models]=qml6-module-qtqml-models
  [QtQml.WorkerScript]=qml6-module-qtqml-workerscript
  [QtQuick.Window]=qml6-module-qtquick-window
  [QtQuick.Templates]=qml6-module-qtquick-templates
  [QtQuick.Controls.Basic]=qml6-module-qtquick-controls
)
own_module=Halvane

for tool in dpkg-deb dpkg-shlibdeps desktop-file-validate appstreamcli file readelf; do
  if ! command -v "$tool" >/dev/null; then
    echo "SKIP: $tool is missing (scripts/install-deps installs it)"
    exit 77
  fi
done

scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
if ! "$cpack" -G DEB --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1; then
  cat "$scratch/cpack.log"
  echo "FAIL: cpack did not make the package"
  exit 1
fi
deb=$(find "$scratch/out" -maxdepth 1 -name 'halvane_*.deb')
root="$scratch/root"
dpkg-deb -x "$deb" "$root" && dpkg-deb -e "$deb" "$scratch/control" || exit 1

failures=0
check() { # check WHAT COMMAND...: runs the command, reports WHAT as ok or FAIL
  local what=$1
  shift
  local output
  if output=$("$@" 2>&1); then
    echo "ok: $what"
  else
    echo "FAIL: $what"
    [[ -n $output ]] && printf '    %s\n' "$output"
    failures=$((failures + 1))
  fi
}
field() { sed -n "s/^$1: //p" "$scratch/control/control"; }
# The package is one of the comma-separated Depends, version or not.
depends_on() { field Depends | tr ',' '\n' | sed 's/^ *//; s/[ (].*//' | grep -qx "$1"; }
holds() { # holds PACKAGE FILE: dpkg names the package as the file's owner
  local owner
  owner=$(dpkg -S "$2" 2>&1) || { echo "$owner"; return 1; }
  owner=${owner%%:*}
  [[ $owner == "$1" ]] || { echo "$2 belongs to $owner"; return 1; }
}
elf_executable() { test -x "$1" && file -b "$1" | grep -q '^ELF'; }
# The loader resolves the program's RUNPATH from where it lies, so every
# library it needs is found: ours in the package, the rest on this system.
libraries_found() { ! ldd "$1" | grep 'not found'; }
png_of_size() { file -b "$1" | grep -q "^PNG image data, $2 x $2,"; }

echo "package: $(basename "$deb")"
check "package name is halvane" test "$(field Package)" = halvane
for name in Maintainer Section Homepage Description; do
  check "control file has $name" test -n "$(field "$name")"
done
# Found by dpkg-shlibdeps.
for package in libqt6core6 libqt6quick6 libqt6keychain1; do
  check "Depends names $package" depends_on "$package"
done

# The QML modules, which dpkg-shlibdeps cannot see: each one the sources
# import, and each one the table names, has its package in Depends.
imported=$(grep -rhoE --include='*.qml' '^[[:space:]]*import[[:space:]]+[A-Za-z][A-Za-z0-9_.]*' "$sources" \
  | awk '{print $2}' | sort -u)
check "the sources import QML modules" test -n "$imported"
for module in $imported; do
  [[ $module == "$own_module" ]] && continue
  check "QML module $module has a package in the table" test -n "${qml_package[$module]:-}"
done
for module in $(printf '%s\n' "${!qml_package[@]}" | sort); do
  package=${qml_package[$module]}
  check "Depends names $package (QML module $module)" depends_on "$package"
  qmldir="$qml_dir/${module//.//}/qmldir"
  if [[ -f $qmldir ]] && command -v dpkg >/dev/null; then
    check "dpkg -S: $package holds QML module $module" holds "$package" "$qmldir"
  fi
done

program="$root/usr/bin/halvane"
check "usr/bin/halvane is an executable ELF file" elf_executable "$program"
check "every library of halvane is found" libraries_found "$program"
own=$(ldd "$program" | sed -n 's/^[[:space:]]*libhalvane_app\.so => \(.*\) (0x.*/\1/p')
check "halvane's own library comes from the package" \
  test "$(realpath -m "$own")" = "$(realpath "$root")/usr/lib/halvane/libhalvane_app.so"

desktop="$root/usr/share/applications/halvane.desktop"
check "halvane.desktop validates" desktop-file-validate "$desktop"
check "halvane.desktop starts usr/bin/halvane" grep -qx 'Exec=halvane' "$desktop"
for size in 16 32 48 64 128 256; do
  icon="$root/usr/share/icons/hicolor/${size}x${size}/apps/halvane.png"
  check "hicolor icon ${size}x${size}" png_of_size "$icon" "$size"
done
metainfo=("$root"/usr/share/metainfo/*.metainfo.xml)
check "one metainfo file" test -f "${metainfo[0]}" -a ${#metainfo[@]} -eq 1
check "metainfo validates" appstreamcli validate --no-net "${metainfo[@]}"
check "metainfo launches halvane.desktop" \
  grep -q '<launchable type="desktop-id">halvane.desktop</launchable>' "${metainfo[@]}"
# The tree as a software centre reads it: metainfo, launcher and icon together.
check "the installed tree validates" appstreamcli validate-tree --no-net "$root"

# The program as installed, with its own library and the system's Qt,
# headless and away from the user's vault, until the window's first frame:
# the root component loaded, every module it imports found.
first_frame() {
  local log="$scratch/first-frame.log" pid i
  mkdir -p "$scratch/home" "$scratch/runtime"
  chmod 700 "$scratch/runtime"
  env -u DISPLAY -u WAYLAND_DISPLAY HOME="$scratch/home" XDG_RUNTIME_DIR="$scratch/runtime" \
    DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/halvane-no-bus QT_QPA_PLATFORM=offscreen \
    QT_LOGGING_RULES="qt.scenegraph.time.renderloop=true" "$program" >"$log" 2>&1 &
  pid=$!
  for ((i = 0; i < 600; i++)); do
    if grep -q 'Frame rendered' "$log"; then
      kill "$pid" 2>/dev/null
      wait "$pid" 2>/dev/null
      return 0
    fi
    if ! kill -0 "$pid" 2>/dev/null; then
      wait "$pid"
      echo "exited with status $? before its first frame:"
      cat "$log"
      return 1
    fi
    sleep 0.1
  done
  kill "$pid" 2>/dev/null
  wait "$pid" 2>/dev/null
  echo "no frame within 60 s:"
  cat "$log"
  return 1
}
check "the unpacked program draws its first frame" first_frame

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi

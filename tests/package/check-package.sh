#!/usr/bin/env bash
# Makes the Debian package of a build tree, unpacks it into a scratch root
# and checks it: the program and its library, the launcher entry, the icons,
# the software-centre entry and the dependencies dpkg-shlibdeps found.
#   check-package.sh CPACK BUILD-DIR
set -uo pipefail
cpack=$1
build=$2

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
# Found by dpkg-shlibdeps, then one of the run-time modules it cannot see.
for package in libqt6core6 libqt6quick6 libqt6keychain1 qml6-module-qtquick-controls; do
  check "Depends names $package" grep -Eq "^Depends: (.*, )?$package( |,|$)" "$scratch/control/control"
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

if ((failures > 0)); then
  echo "$failures checks failed"
  exit 1
fi

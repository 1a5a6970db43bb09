#!/usr/bin/env bash
# Installs a build into a temporary folder (DESTDIR) and checks every installed file: the
# program, its decoder helper where the program looks for it, the menu entry (valid by
# desktop-file-validate), the icon at each theme size, the deployment settings, the manual pages,
# the completion of ombrelic-cli, the copyright file and changelog, and the AppStream metadata
# (valid by appstreamcli where it is installed). A build with the package's prefix /usr is also
# made into a Debian package (cpack), which lintian must pass without an error or a warning.
# Usage: check-install.sh <build> <source> <prefix> <bindir> <helperdir> <helper-from-program>
#                         <datadir> <system-config-dir> <app-id> <mandir>
# (the folders as the build configured them; run by CTest as the test install_layout).
set -euo pipefail
[ $# -eq 10 ] || { echo "usage: $0 build source prefix bindir helperdir helper-from-program datadir sysconf app-id mandir" >&2; exit 2; }
build=$1 source=$2 prefix=$3 bindir=$4 helperdir=$5 helper_from_program=$6 datadir=$7 sysconf=$8
app_id=$9 mandir=${10}

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
under_prefix() { case $1 in /*) echo "$1" ;; *) echo "$prefix/$1" ;; esac; }

command -v desktop-file-validate >/dev/null ||
  { echo "desktop-file-validate is missing: install desktop-file-utils (scripts/install-deps.sh test)" >&2; exit 1; }

root=$(mktemp -d "${TMPDIR:-/tmp}/ombrelic-install-XXXXXX")
trap 'rm -rf "$root" "$root.package" "$root.prefix" "$root.prefix.log"' EXIT
DESTDIR=$root cmake --install "$build" >"$root.log" 2>&1 || { cat "$root.log" >&2; rm -f "$root.log"; exit 1; }
rm -f "$root.log"

# The two programs: the helper is not a command, so it stays out of bin/, and the program's path
# to it leads to the installed file.
program=$root$(under_prefix "$bindir")/ombrelic
cli=$root$(under_prefix "$bindir")/ombrelic-cli
[ -x "$cli" ] || fail "ombrelic-cli is not installed beside the program"
helper=$root$(under_prefix "$helperdir")/ombrelic-decoder
[ -f "$program" ] && [ -x "$program" ] || fail "program missing or not executable: $program"
[ -f "$helper" ] && [ -x "$helper" ] || fail "helper missing or not executable: $helper"
[ ! -e "$(dirname "$program")/ombrelic-decoder" ] || fail "helper installed beside the program in bin/"
[ "$(realpath -m "$(dirname "$program")/$helper_from_program/ombrelic-decoder")" = "$(realpath -m "$helper")" ] ||
  fail "the program looks for its helper in $helper_from_program, which is not where it was installed"
for file in "$program" "$helper"; do
  [ -f "$file" ] || continue
  if readelf -d "$file" | grep -E 'R(UN)?PATH' | grep -qF "$build"; then
    fail "$(basename "$file") keeps a search path into the build folder"
  fi
  if LD_LIBRARY_PATH= ldd "$file" | grep -q 'not found'; then
    fail "$(basename "$file") needs a library that is not installed: $(ldd "$file" | grep 'not found')"
  fi
done

# The menu entry, named by the program's id.
data=$root$(under_prefix "$datadir")
entry=$data/applications/$app_id.desktop
if [ -f "$entry" ]; then
  if ! report=$(desktop-file-validate "$entry" 2>&1); then
    fail "desktop-file-validate rejects the entry: $report"
  elif grep -v '^$' <<<"$report" | grep -qv 'hint:'; then
    fail "desktop-file-validate warns: $report"
  fi
  for line in 'Type=Application' 'Name=Ombrelic' 'Exec=ombrelic %F' 'Icon=ombrelic' \
              'MimeType=image/jpeg;image/png;' \
              'Categories=Graphics;Photography;' 'Terminal=false'; do
    grep -qxF "$line" "$entry" || fail "menu entry lacks the line $line"
  done
  for key in 'GenericName\[ko\]' 'Comment\[ko\]'; do
    LC_ALL=C grep -qE "^$key=.*[^ -~]" "$entry" || fail "menu entry lacks a Korean ${key//\\/}"
  done
else
  fail "menu entry missing: $entry"
fi

# The icon in the hicolor theme, one PNG of the named size per folder.
icons=$data/icons/hicolor
for size in 16 22 24 32 48 64 128 256; do
  icon=$icons/${size}x${size}/apps/ombrelic.png
  if [ ! -f "$icon" ]; then fail "icon missing: $icon"; continue; fi
  # shellcheck disable=SC2207 # the bytes as numbers, split on blanks
  header=($(od -An -tu1 -N24 "$icon"))
  signature="${header[*]:0:8}"
  width=$(( (header[16] << 24) | (header[17] << 16) | (header[18] << 8) | header[19] ))
  height=$(( (header[20] << 24) | (header[21] << 16) | (header[22] << 8) | header[23] ))
  [ "$signature" = "137 80 78 71 13 10 26 10" ] || fail "icon is not a PNG: $icon"
  [ "$width" -eq "$size" ] && [ "$height" -eq "$size" ] || fail "icon $icon is ${width}x${height}, not ${size}x${size}"
done

# The deployment settings, where the program's lookup reaches them.
settings=$root$sysconf/ombrelic/ombrelic.conf
if [ -f "$settings" ]; then
  cmp -s "$settings" "$source/ombrelic.conf" || fail "installed settings differ from $source/ombrelic.conf"
  grep -qE '^update_url=$' "$settings" || fail "installed settings ask for an update check"
else
  fail "settings missing: $settings"
fi

# An installation into another prefix than the configured one (cmake --install --prefix, as for a
# staging folder or ~/.local) writes nothing outside that prefix, its settings included. Made under
# a DESTDIR of its own, so that a stray file lands there instead of in the system's folders.
staged=$root.prefix
other_prefix=/opt/ombrelic-check
if DESTDIR=$staged cmake --install "$build" --prefix "$other_prefix" >"$staged.log" 2>&1; then
  outside=$(cd "$staged" && find . -type f -o -type l | sed 's|^\.||' | grep -v "^$other_prefix/" || true)
  [ -z "$outside" ] || fail "an install with --prefix $other_prefix writes outside it: $outside"
  [ -f "$staged$other_prefix/etc/xdg/ombrelic/ombrelic.conf" ] ||
    fail "an install with --prefix $other_prefix has no settings in $other_prefix/etc/xdg/ombrelic"
else
  cat "$staged.log" >&2
  fail "cmake --install --prefix $other_prefix failed"
fi
rm -rf "$staged" "$staged.log"

# The manual pages, completion, copyright file, changelog and AppStream metadata.
"$(dirname "$0")/check-install-docs.sh" "$data" "$root$(under_prefix "$mandir")" "$source" \
  "$(under_prefix "$helperdir")/ombrelic-decoder" "$sysconf/ombrelic/ombrelic.conf" "$app_id" ||
  failures=$((failures + 1))

# The Debian package made from this build, checked by lint-package.sh. Only a build with the
# package's prefix has the package's layout and the paths compiled into the programs.
if [ "$prefix" != /usr ]; then
  echo "note: the package is not checked: it is built with the prefix /usr, this build has $prefix"
elif ! command -v dpkg-shlibdeps >/dev/null; then
  echo "note: dpkg-shlibdeps is missing, the package is not made (scripts/install-deps.sh test)"
else
  mkdir "$root.package"
  if cpack --config "$build/CPackConfig.cmake" -B "$root.package" >"$root.package/cpack.log" 2>&1; then
    "$(dirname "$0")/lint-package.sh" "$root.package"/ombrelic_*.deb || fail "the package does not pass lint-package.sh"
  else
    fail "cpack cannot make the package: $(cat "$root.package/cpack.log")"
  fi
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed; installed files:" >&2
  (cd "$root" && find . -type f | sort) >&2
  exit 1
fi
echo "install layout OK: $(cd "$root" && find . -type f | wc -l) files under $prefix"

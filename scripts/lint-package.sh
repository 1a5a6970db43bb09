#!/usr/bin/env bash
# Checks a built Debian package of Ombrelic: lintian reports no error and no warning, and the
# package's copyright file names every package it depends on (whose licences it states).
# Usage: lint-package.sh <ombrelic_*.deb>   (run by package.sh and by the install check)
# Sanitizer runtimes, which only a test build depends on, need no naming.
set -euo pipefail
[ $# -eq 1 ] || { echo "usage: $0 package.deb" >&2; exit 2; }
deb=$1
failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

copyright=$(dpkg-deb --fsys-tarfile "$deb" | tar -xOf - ./usr/share/doc/ombrelic/copyright 2>/dev/null) ||
  fail "the package has no usr/share/doc/ombrelic/copyright"
depends=$(dpkg-deb -f "$deb" Depends | tr ',|' '\n\n' | sed -e 's/(.*)//' -e 's/ //g' | sed '/^$/d' | sort -u)
for package in $depends; do
  case $package in libasan* | libubsan* | libtsan* | liblsan*) continue ;; esac
  grep -qw -- "$package" <<<"$copyright" || fail "the copyright file does not name the dependency $package"
done

if command -v lintian >/dev/null; then
  # Errors and warnings fail; the informational tags are shown.
  lintian --display-info --fail-on error,warning "$deb" || fail "lintian reports errors or warnings"
else
  echo "note: lintian is missing, the package is not checked by it (scripts/install-deps.sh test)"
fi

[ "$failures" -eq 0 ] || { echo "$failures check(s) of $deb failed" >&2; exit 1; }
echo "package OK: $(basename "$deb")"

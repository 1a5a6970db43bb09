#!/usr/bin/env bash
# Checks the installed documents: the manual pages, the completion of ombrelic-cli, the copyright
# file, the changelog and the AppStream metadata (valid by appstreamcli where it is installed).
# Usage: check-install-docs.sh <data folder> <manual folder> <source> <helper> <settings> <app-id>
# (the installed share/ and share/man/ folders, the repository, and the helper's and the
# deployment settings' paths as the installed program knows them; run by check-install.sh).
set -euo pipefail
[ $# -eq 6 ] || { echo "usage: $0 data-folder manual-folder source helper settings app-id" >&2; exit 2; }
data=$1 mandir=$2 source=$3 helper=$4 settings=$5 app_id=$6

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }

# A file compressed as Debian wants it: gzip without a name or a time stamp.
check_gzip() {
  local file=$1
  if [ ! -f "$file" ]; then fail "missing: $file"; return 1; fi
  gzip -t "$file" 2>/dev/null || { fail "not a whole gzip file: $file"; return 1; }
  # shellcheck disable=SC2207 # the bytes as numbers, split on blanks
  local header=($(od -An -tu1 -N8 "$file"))
  (( (header[3] & 8) == 0 )) || fail "$file keeps its file name (gzip -n)"
  [ "${header[*]:4:4}" = "0 0 0 0" ] || fail "$file keeps a time stamp (gzip -n)"
}

# Roff text as it reads: hyphen escapes and font changes undone.
plain_roff() { sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g'; }

# The manual pages. The program's page names its files, its environment and the installed helper.
man1=$mandir/man1
for page in ombrelic ombrelic-cli; do
  check_gzip "$man1/$page.1.gz" || continue
  page_text=$(zcat "$man1/$page.1.gz" | plain_roff)
  grep -q "^\.TH ${page^^} 1 " <<<"$page_text" || fail "$page.1.gz is not the manual page of $page"
  [ "$page" = ombrelic ] || continue
  for needed in "^\.SH FILES" "^\.SH ENVIRONMENT" "$helper" "$settings" "env\.xml" "env_adjust\.xml" \
                "OMBRELIC_CONFIG" "XDG_CONFIG_HOME" "XDG_CONFIG_DIRS"; do
    grep -q -- "$needed" <<<"$page_text" || fail "ombrelic.1 does not mention $needed"
  done
done

# The completion, where bash-completion loads it on demand.
completion=$data/bash-completion/completions/ombrelic-cli
if [ -f "$completion" ]; then
  bash -n "$completion" || fail "the completion of ombrelic-cli is not valid bash"
  grep -q 'complete -F [_a-z]* ombrelic-cli' "$completion" || fail "the completion does not complete ombrelic-cli"
else
  fail "completion of ombrelic-cli missing: $completion"
fi

# The copyright file: the machine-readable format, our licence as LICENSE words it, and the
# licences of what the package depends on (checked against the package below).
docs=$data/doc/ombrelic
copyright=$docs/copyright
if [ -f "$copyright" ]; then
  head -1 "$copyright" | grep -qxF 'Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/' ||
    fail "the copyright file is not in the machine-readable format"
  holder=$(sed -n 's/^Copyright (c) //p' "$source/LICENSE")
  grep -qE "^Copyright: +$holder\$" "$copyright" || fail "the copyright file does not name the holder of LICENSE: $holder"
  # The stand-alone paragraph "License: Expat": its lines indented by one blank, " ." for empty
  # ones.
  expat=$(awk 'on && !/^ / { exit } on; previous == "" && /^License: Expat$/ { on = 1 } { previous = $0 }' "$copyright" |
          sed -e 's/^ //' -e 's/^\.$//')
  diff <(sed -n '/^Permission is hereby granted/,$p' "$source/LICENSE") <(printf '%s\n' "$expat") >/dev/null ||
    fail "the licence text of the copyright file differs from LICENSE"
else
  fail "copyright file missing: $copyright"
fi

# The changelog: the repository's dist/changelog, compressed.
if check_gzip "$docs/changelog.Debian.gz"; then
  cmp -s <(zcat "$docs/changelog.Debian.gz") "$source/dist/changelog" ||
    fail "changelog.Debian.gz is not dist/changelog"
fi

# The AppStream metadata: named by the id, naming the desktop entry, its release the changelog's
# newest entry, its screenshots the ones kept in dist/screenshots; valid by appstreamcli.
metainfo=$data/metainfo/$app_id.metainfo.xml
if [ -f "$metainfo" ]; then
  grep -qF "<id>$app_id</id>" "$metainfo" || fail "the metadata's id is not $app_id"
  grep -qF "<launchable type=\"desktop-id\">$app_id.desktop</launchable>" "$metainfo" ||
    fail "the metadata does not launch $app_id.desktop"
  version=$(sed -n '1s/^ombrelic (\([^)]*\)-[^-)]*).*/\1/p' "$source/dist/changelog")
  date=$(date -u -d "$(sed -n 's/^ -- .*>  //p' "$source/dist/changelog" | head -1)" +%F)
  grep -qF "<release version=\"$version\" date=\"$date\"" "$metainfo" ||
    fail "the metadata's release is not $version of $date, the newest entry of dist/changelog"
  shots=$(sed -n 's|.*<image[^>]*>.*/\([^/<]*\)</image>.*|\1|p' "$metainfo")
  [ -n "$shots" ] || fail "the metadata shows no screenshot"
  for shot in $shots; do
    [ -f "$source/dist/screenshots/$shot" ] || fail "screenshot $shot is not kept in dist/screenshots"
  done
  if command -v appstreamcli >/dev/null; then
    report=$(appstreamcli validate --no-net "$metainfo" 2>&1) || fail "appstreamcli rejects the metadata: $report"
  else
    echo "note: appstreamcli is missing, the AppStream metadata is not validated (scripts/install-deps.sh test)"
  fi
else
  fail "AppStream metadata missing: $metainfo"
fi

[ "$failures" -eq 0 ] || exit 1

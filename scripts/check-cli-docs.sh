#!/usr/bin/env bash
# Checks that what is written about ombrelic-cli follows its --help: every command and every
# option of every command's --help, and nothing it does not know.
#   check-cli-docs.sh manual <ombrelic-cli> <manual page>      (CTest cli_manual_page)
#     the page has a section per command whose option list names exactly that command's options
#     and arguments, the program's own options are listed under OPTIONS, and man shows the page
#     without warnings;
#   check-cli-docs.sh completion <ombrelic-cli> <bash completion>  (CTest cli_completion)
#     run through bash-completion: the commands, each command's options, no command or option
#     where an option's value goes, the allowed numbers of ranged options, folders after -o and
#     file names for the pictures.
set -euo pipefail
[ $# -eq 3 ] || { echo "usage: $0 manual|completion ombrelic-cli file" >&2; exit 2; }
mode=$1 cli=$(realpath "$2") file=$(realpath -m "$3")

failures=0
fail() { echo "FAIL: $*" >&2; failures=$((failures + 1)); }
sorted() { tr ' ' '\n' | sed '/^$/d' | sort -u | tr '\n' ' ' | sed 's/ $//'; }

# One line per item of a --help text: "option NAME TYPE [LOW HIGH]" (TYPE is "-" for a flag),
# "positional NAME DESCRIPTION" or "command NAME".
help_items() {
  awk '
    /^ *[A-Z][A-Za-z ]*:$/ { section = $1; next }
    section == "Subcommands:" && /^  [a-z]/ { print "command", $1; next }
    section == "Positionals:" && /^  [a-z]/ {
      description = $0; sub(/^ *[^ ]+( [A-Z.]+)*  +/, "", description)
      print "positional", $1, description; next
    }
    section == "Options:" && /^ +-/ {
      type = "-"
      if (match($0, /^ +[^ ]+ [A-Z]+(:[A-Z]+)?( |$)/)) { type = $2 }
      range = ""
      if (match($0, /in \[[0-9]+ - [0-9]+\]/)) {
        split(substr($0, RSTART + 4, RLENGTH - 5), bounds, " - ")
        range = " " bounds[1] " " bounds[2]
      }
      n = split($1, names, ",")
      for (i = 1; i <= n; i++) print "option", names[i], type range
    }'
}

help_of() { "$cli" "$@" --help; }
top=$(help_of)
commands=$(awk '$1 == "command" { print $2 }' <<<"$(help_items <<<"$top")" | sorted)
global_options=$(awk '$1 == "option" { print $2 }' <<<"$(help_items <<<"$top")" | sorted)
[ -n "$commands" ] && [ -n "$global_options" ] || { echo "cannot read the commands of $cli --help" >&2; exit 1; }
declare -A items
for command in $commands; do items[$command]=$(help_of "$command" | help_items); done
options_of() { awk '$1 == "option" { print $2 }' <<<"${items[$1]}" | sorted; }
positionals_of() { awk '$1 == "positional" { print $2 }' <<<"${items[$1]}" | sorted; }

check_manual() {
  [ -f "$file" ] || { fail "no manual page at $file"; return; }
  # The page as text: roff escapes of '-' and fonts undone.
  local text
  text=$(sed -e 's/\\-/-/g' -e 's/\\f[BIRP]//g' "$file")
  # The terms listed in one section (.SH NAME or .SS NAME): the words of the line after each
  # .TP that start with '-', or the single word of a term without options (an argument).
  terms_of() {
    awk -v kind="$1" -v name="$2" '
      /^\.S[HS] / { inside = ($1 == kind && $2 == name); next }
      inside && /^\.TP/ { term = 1; next }
      inside && term {
        term = 0; line = $0; sub(/^\.[A-Z]+ */, "", line); gsub(/[",]/, " ", line)
        n = split(line, words, " "); found = 0
        for (i = 1; i <= n; i++) if (words[i] ~ /^-/) { print words[i]; found = 1 }
        if (!found && n == 1) print words[1]
      }' <<<"$text" | sorted
  }
  compare() { # what, expected, listed
    local missing extra
    missing=$(comm -23 <(tr ' ' '\n' <<<"$2" | sort) <(tr ' ' '\n' <<<"$3" | sort) | xargs)
    extra=$(comm -13 <(tr ' ' '\n' <<<"$2" | sort) <(tr ' ' '\n' <<<"$3" | sort) | xargs)
    [ -z "$missing" ] || fail "$1 lacks $missing"
    [ -z "$extra" ] || fail "$1 lists $extra, which --help does not know"
  }
  compare "the manual page's OPTIONS" "$global_options" "$(terms_of .SH OPTIONS)"
  local command
  for command in $commands; do
    grep -qx "\.SS $command" <<<"$text" || { fail "the manual page has no section .SS $command"; continue; }
    compare "the manual page's section of $command" \
      "$(sorted <<<"$(options_of "$command") $(positionals_of "$command")")" "$(terms_of .SS "$command")"
  done
  if command -v man >/dev/null; then
    local warnings
    warnings=$(LC_ALL=C.UTF-8 MANROFFSEQ='' MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z "$file" 2>&1 >/dev/null) ||
      fail "man cannot show the page: $warnings"
    [ -z "$warnings" ] || fail "man warns about the page: $warnings"
  fi
}

check_completion() {
  local framework=/usr/share/bash-completion/bash_completion
  [ -f "$framework" ] || { echo "bash-completion is missing: install it (scripts/install-deps.sh test)" >&2; exit 1; }
  folder=$(mktemp -d "${TMPDIR:-/tmp}/ombrelic-completion-XXXXXX")
  trap 'rm -rf "$folder"' EXIT
  mkdir "$folder/album"
  touch "$folder/beach.jpg"
  # Completes the words (the last one is the one being typed) in a bash with the completion
  # loaded and prints what it offers.
  offered() {
    (cd "$folder" && bash --norc --noprofile -c '
      source "$1"; source "$2"; shift 2
      COMP_WORDS=(ombrelic-cli "$@"); COMP_CWORD=$#
      COMP_LINE="${COMP_WORDS[*]}"; COMP_POINT=${#COMP_LINE}
      $(complete -p ombrelic-cli | sed "s/.*-F \([^ ]*\) .*/\1/") ombrelic-cli "${COMP_WORDS[$#]}" "${COMP_WORDS[$#-1]}"
      printf "%s\n" "${COMPREPLY[@]}"' completion "$framework" "$file" "$@") | sorted
  }
  expect() { # words..., "=", expected
    local words=() got
    while [ "$1" != "=" ]; do words+=("$1"); shift; done
    got=$(offered "${words[@]}")
    [ "$got" = "$2" ] || fail "ombrelic-cli ${words[*]}<TAB> offers '$got', not '$2'"
  }
  expect "" = "$commands"
  expect - = "$global_options"
  expect -q "" = "$commands"
  local command option type low high
  for command in $commands; do
    local known offered_options
    known=$(sorted <<<"$(options_of "$command") $global_options")
    offered_options=$(offered "$command" -)
    for option in $(options_of "$command"); do
      grep -qw -- "$option" <<<"$offered_options" || fail "ombrelic-cli $command -<TAB> does not offer $option"
    done
    for option in $offered_options; do
      grep -qw -- "$option" <<<"$known" || fail "ombrelic-cli $command -<TAB> offers $option, which --help does not know"
    done
    while read -r _ option type low high; do
      if [ "$type" = "-" ]; then
        # After a flag come more options.
        [ -n "$(offered "$command" "$option" --h)" ] || fail "ombrelic-cli $command $option --h<TAB> offers nothing"
      else
        # A value: never a command or an option.
        local got
        got=$(offered "$command" "$option" "")
        if grep -qwE -- "-[a-z-]+|$(tr ' ' '|' <<<"$commands")" <<<"$got"; then
          fail "ombrelic-cli $command $option <TAB> offers '$got' for its value"
        fi
        # A number: those of its range, else nothing.
        if [ -n "${low:-}" ]; then
          expect "$command" "$option" "" = "$(seq "$low" "$high" | sorted)"
        elif [ "$type" != TEXT ]; then
          expect "$command" "$option" "" = ""
        fi
      fi
    done < <(grep '^option' <<<"${items[$command]}")
    # Pictures are named by file names; other arguments (a keyword) get nothing offered.
    if grep -q '^positional [^ ]* Picture' <<<"${items[$command]}"; then
      expect "$command" "" = "album beach.jpg"
    else
      expect "$command" "" = ""
    fi
  done
  expect clean -o "" = "album"
  expect variants --output "" = "album"
  expect -q clean --json b = "beach.jpg"
  expect variants --manifest "" = "album beach.jpg"
}

case $mode in
  manual) check_manual ;;
  completion) check_completion ;;
  *) echo "usage: $0 manual|completion ombrelic-cli file" >&2; exit 2 ;;
esac
if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed" >&2
  exit 1
fi
echo "$mode of ombrelic-cli OK: commands $commands"

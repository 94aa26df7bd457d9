#!/usr/bin/env bash
# The bash completion of ombrelia-cli and ombrelia, driven as bash drives it:
# COMP_WORDS and COMP_CWORD set, the function registered by `complete` called,
# COMPREPLY compared, in a folder of library and other files.
#   bash-completion.sh COMPLETION_SCRIPT
set -u
script=$1
folder=$(mktemp -d)
trap 'rm -rf "$folder"' EXIT
cd "$folder" || exit 1
touch Hum.wil Items.Pak Magic.WZL Tiles.wis notes.txt Hum.WIX 'Two words.wil'
mkdir Data
# shellcheck source=/dev/null
source "$script" || exit 1

failures=0
# expect "COMMAND LINE" "EXPECTED WORDS": the line is completed at its end (a
# trailing space starts a new word); the replies are compared sorted.
expect() {
  local line=$1 expected=$2
  read -r -a COMP_WORDS <<<"$line"
  [[ $line == *' ' ]] && COMP_WORDS+=('')
  COMP_CWORD=$((${#COMP_WORDS[@]} - 1))
  local function
  function=$(complete -p "${COMP_WORDS[0]}" | sed -n 's/.*-F \([^ ]*\) .*/\1/p')
  COMPREPLY=()
  "$function"
  local got
  got=$(printf '%s\n' "${COMPREPLY[@]}" | sort | tr '\n' ' ' | sed 's/ *$//')
  if [[ $got != "$expected" ]]; then
    echo "FAIL: '$line' completed to '$got', expected '$expected'"
    failures=$((failures + 1))
  fi
}

expect "ombrelia-cli con" "convert"
expect "ombrelia-cli pass" "passwd passwords"
expect "ombrelia-cli --v" "--version"
expect "ombrelia-cli help tr" "trim"
# Library files by extension in any case, and folders; not the index or text.
expect "ombrelia-cli info " "Data Hum.wil Items.Pak Magic.WZL Tiles.wis Two words.wil"
expect "ombrelia-cli diff Hum.wil I" "Items.Pak"
expect "ombrelia-cli export Hum.wil " "Data"
expect "ombrelia-cli import Hum.wil n" "notes.txt"
expect "ombrelia-cli convert --kind " "wil-pak wil-wzl wis-pak wzl-pak"
expect "ombrelia-cli new --kind " "pak wil wzl"
expect "ombrelia-cli new a.wil --depth " "16 24 32 8"
expect "ombrelia-cli export --format p" "png"
# The value of an option that takes a file name, or one that cannot be listed.
expect "ombrelia-cli info --password-file n" "notes.txt"
expect "ombrelia-cli info --password " ""
# After an option and its value, the next argument is the first one again.
expect "ombrelia-cli convert --kind wil-pak M" "Magic.WZL"
expect "ombrelia-cli info --js" "--json"
expect "ombrelia-cli trim --a" "--all"
expect "ombrelia-cli passwords " "add list remove"
expect "ombrelia-cli passwords add I" "Items.Pak"
expect "ombrelia-cli frobnicate " ""
expect "ombrelia T" "Tiles.wis Two words.wil"
expect "ombrelia --h" "--help"

[[ $failures -eq 0 ]] || exit 1
echo "bash completion: every case passed"

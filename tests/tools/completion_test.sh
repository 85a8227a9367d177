#!/usr/bin/env bash
# The tool's completion scripts, as each shell runs them: bash's function
# with the words a command line gives it, fish's own completer, and zsh's
# parser. Usage: completion_test.sh TOOL COMPLETION_DIR
set -uo pipefail
tool=$1
dir=$2
failures=0
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

expect() {  # expect NAME WANTED GOT: every word of WANTED is among GOT's
  local name=$1 wanted=$2 got=$3 word
  for word in $wanted; do
    if ! grep -qxF -- "$word" <<<"$(tr ' ' '\n' <<<"$got")"; then
      echo "FAIL $name: '$word' not offered; got: $got"
      failures=$((failures + 1))
      return
    fi
  done
}
refuse() {  # refuse NAME UNWANTED GOT
  local name=$1 unwanted=$2 got=$3
  if grep -qxF -- "$unwanted" <<<"$(tr ' ' '\n' <<<"$got")"; then
    echo "FAIL $name: '$unwanted' offered; got: $got"
    failures=$((failures + 1))
  fi
}

# Every command the program's help lists.
commands=$("$tool" --help | awk '/^Commands:/ { on = 1; next } on && !NF { exit } on { print $1 }' | tr '\n' ' ')
[ -n "$commands" ] || { echo "FAIL: no commands in --help"; exit 1; }

# ---- bash: the completion function over a command line whose last word is being completed
bash_complete() {
  (cd "$work" && bash -c 'source "$1"; shift; COMP_WORDS=("$@"); COMP_CWORD=$(($# - 1)); _orba2_questtool; echo "${COMPREPLY[*]}"' \
    _ "$dir/orba2_questtool" orba2_questtool "$@")
}
touch "$work/quest.que" "$work/save.bin"
mkdir "$work/lists"
expect "bash commands" "$commands" "$(bash_complete '')"
expect "bash command prefix" "apply" "$(bash_complete ap)"
refuse "bash command prefix" "dump" "$(bash_complete ap)"
expect "bash options of apply" "--dry-run" "$(bash_complete apply --dr)"
expect "bash -q of apply" "-q --quiet -v --verbose" "$(bash_complete apply -)"
refuse "bash options of dump" "--dry-run" "$(bash_complete dump --)"
expect "bash slot numbers" "1 2 3" "$(bash_complete dump --slot '')"
expect "bash a value skipped" "--slot" "$(bash_complete --catalogue lists dump --sl)"
expect "bash files" "quest.que" "$(bash_complete dump q)"
expect "bash folders for --catalogue" "lists" "$(bash_complete --catalogue l)"
refuse "bash folders for --catalogue" "quest.que" "$(bash_complete --catalogue q)"
expect "bash shells" "bash zsh fish" "$(bash_complete completion '')"

# ---- fish: its own completer, `complete -C`
fish_complete() {
  (cd "$work" && fish --no-config -c "source '$dir/orba2_questtool.fish'; complete -C '$1'" | cut -f1 | tr '\n' ' ')
}
if command -v fish >/dev/null; then
  expect "fish commands" "$commands" "$(fish_complete 'orba2_questtool ')"
  expect "fish options of apply" "--dry-run" "$(fish_complete 'orba2_questtool apply --dr')"
  refuse "fish options of dump" "--dry-run" "$(fish_complete 'orba2_questtool dump --')"
  expect "fish slot numbers" "1 2 3" "$(fish_complete 'orba2_questtool dump --slot ')"
  expect "fish files" "quest.que" "$(fish_complete 'orba2_questtool dump q')"
  expect "fish shells" "bash zsh fish" "$(fish_complete 'orba2_questtool completion ')"
else
  echo "FAIL: fish is not installed (scripts/setup installs it)"; failures=$((failures + 1))
fi

# ---- zsh: the script parses, names the program and every command
if command -v zsh >/dev/null; then
  zsh -n "$dir/_orba2_questtool" || { echo "FAIL: zsh does not parse _orba2_questtool"; failures=$((failures + 1)); }
  head -1 "$dir/_orba2_questtool" | grep -qx '#compdef orba2_questtool' || { echo "FAIL: zsh #compdef"; failures=$((failures + 1)); }
  for command in $commands; do
    grep -q "^    '$command:" "$dir/_orba2_questtool" || { echo "FAIL: zsh lacks $command"; failures=$((failures + 1)); }
  done
else
  echo "FAIL: zsh is not installed (scripts/setup installs it)"; failures=$((failures + 1))
fi

# ---- the scripts are what the tool prints
for shell in bash zsh fish; do
  case $shell in bash) file=orba2_questtool ;; zsh) file=_orba2_questtool ;; fish) file=orba2_questtool.fish ;; esac
  cmp -s <("$tool" completion $shell) "$dir/$file" || { echo "FAIL: $file is not what 'completion $shell' prints"; failures=$((failures + 1)); }
done
"$tool" completion tcsh >/dev/null 2>&1; status=$?
[ "$status" -eq 2 ] || { echo "FAIL: completion tcsh exits $status, not 2"; failures=$((failures + 1)); }

[ "$failures" -eq 0 ] && echo "completion_test: all passed"
exit $((failures > 0))

#!/usr/bin/env bash
# The Windows tool under Wine and the Linux tool, given the same commands on
# copies of the same files, print the same bytes on standard output, end
# with the same exit status and leave the same bytes in every file.
#
#   same_as_linux.sh LINUX_TOOL WINDOWS_TOOL.exe WINE SAMPLES_DIR
set -uo pipefail
linux=$(realpath "$1") windows=$(realpath "$2") wine=$3 samples=$(realpath "$4")
work=$(mktemp -d "${TMPDIR:-/tmp}/orba-same-XXXXXX")
trap 'rm -rf "$work"' EXIT
mkdir -p "$work/linux" "$work/windows"
failures=0 checks=0

# The edits: numbers, a Japanese text with a line break, rows of two lists.
cat > "$work/edits.json" <<'JSON'
{"contractFee": 1234, "timeLimit": 50, "texts": {"questName": "森の見回り", "failureCondition": "時間切れ\n2回力尽きる"},
 "supply": [{"itemId": 3, "count": 4}, {"itemId": 2, "count": 3}, {"itemId": 5, "count": 1}]}
JSON
big_fee='{"contractFee": 99999999999}'

# run NAME STATUS ARGS...: runs both tools in their own copy of the files,
# with standard input from the file $input (none when unset); the Linux tool
# must end with STATUS.
run() {
  local name=$1 status=$2
  shift 2
  ((checks++))
  local from=${input:-/dev/null}
  (cd "$work/linux" && "$linux" "$@" <"$from" >"../$name.linux.out" 2>/dev/null; echo $? >"../$name.linux.rc")
  (cd "$work/windows" && "$wine" "$windows" "$@" <"$from" >"../$name.windows.out" 2>/dev/null; echo $? >"../$name.windows.rc")
  if ! cmp -s "$work/$name.linux.out" "$work/$name.windows.out" || ! cmp -s "$work/$name.linux.rc" "$work/$name.windows.rc"; then
    echo "FAIL $name: standard output or exit status differ (exit $(cat "$work/$name.linux.rc") / $(cat "$work/$name.windows.rc"))"
    diff <(head -c 2000 "$work/$name.linux.out") <(head -c 2000 "$work/$name.windows.out") | head -20
    ((failures++))
  elif [ "$(cat "$work/$name.linux.rc")" != "$status" ]; then
    echo "FAIL $name: exit $(cat "$work/$name.linux.rc"), not $status"
    ((failures++))
  fi
  local file
  for file in $(cd "$work/linux" && ls); do
    if ! cmp -s "$work/linux/$file" "$work/windows/$file"; then
      echo "FAIL $name: $file differs"
      ((failures++))
    fi
  done
}

for side in linux windows; do
  cp "$samples/sample.que" "$samples/XKQR03318.bin" "$work/edits.json" "$work/$side/"
  cp "$samples/sample.que" "$work/$side/orig.que"
  echo "$big_fee" >"$work/$side/bad.json"
done

run dump 0 dump sample.que
run dump-pretty-names 0 dump sample.que --pretty --names
run dump-slot 0 dump XKQR03318.bin --slot 1
run apply-dry-run 0 apply sample.que edits.json --dry-run
run apply-que 0 apply sample.que edits.json --no-backup
run dump-applied 0 dump sample.que
run apply-to-output 0 apply XKQR03318.bin edits.json --slot 1 --output out.que --no-backup
run apply-slot 0 apply XKQR03318.bin edits.json --slot 1 --no-backup
run apply-refused 2 apply sample.que bad.json --no-backup
run extract 0 extract XKQR03318.bin --slot 2 --output extracted.que --no-backup
run insert 0 insert sample.que XKQR03318.bin --slot 3 --no-backup
run diff 1 diff XKQR03318.bin XKQR03318.bin --slot 1 --slot-b 2 --json
# The JSON Patch diff prints from the old quest to the edited one, applied
# to the old quest.
run diff-patch 1 diff orig.que out.que --json
for side in linux windows; do cp "$work/diff-patch.linux.out" "$work/$side/patch.json"; done
run apply-patch 0 apply orig.que patch.json --no-backup
input=$samples/sample.que run dump-from-stdin 0 dump -
input=$samples/sample.que run apply-stdin-to-stdout 0 apply - edits.json --output -
run schema 0 schema
# An argument that starts with '/' is a path on Windows too, never an option:
# the files of one folder both tools see by the same absolute name.
shared=$work/shared
mkdir -p "$shared"
cp "$samples/sample.que" "$work/edits.json" "$shared/"
run dump-absolute 0 dump "$shared/sample.que"
run apply-absolute-edits 0 apply sample.que "$shared/edits.json" --dry-run
run diff-absolute 1 diff "$shared/sample.que" sample.que

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]

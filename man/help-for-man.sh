#!/bin/sh
# Runs the tool named by $ORBA_TOOL for help2man.
# - --version: only the first line (the rest names the name lists in use on
#   the machine that builds the page).
# - --help: the tool prints its usage as a "Usage:" line followed by one
#   indented line per form; help2man reads the synopsis from "Usage: FORM"
#   and "  or: FORM" lines, so the block is rewritten into that shape. The
#   arguments and options of each command follow, one section a command.
set -e
if [ "$1" = "--version" ]; then
  "$ORBA_TOOL" --version | head -n 1
  exit 0
fi
help=$("$ORBA_TOOL" "$@")
printf '%s\n' "$help" | awk '
  $0 == "Usage:" { usage = 1; first = 1; next }
  usage && /^  / { sub(/^ +/, ""); print (first ? "Usage: " : "  or: ") $0; first = 0; next }
  { usage = 0; print }'
[ "$1" = "--help" ] || exit 0
commands=$(printf '%s\n' "$help" | awk '/^Commands:/ { list = 1; next } /^$/ { list = 0 } list { print $1 }')
for command in $commands; do
  entries=$("$ORBA_TOOL" "$command" --help | awk '
    /^(Arguments|Options):/ { list = 1; next }
    /^$/ { list = 0 }
    list && !/^  -h,--help/ { print }')
  [ -n "$entries" ] && printf '\nArguments and options of %s:\n%s\n' "$command" "$entries"
done
exit 0

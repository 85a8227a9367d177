#!/bin/sh
# Runs the tool named by $ORBA_TOOL for help2man. The tool prints its usage as
# a "Usage:" line followed by one indented line per form; help2man reads the
# synopsis from "Usage: FORM" and "  or: FORM" lines, so the block is
# rewritten into that shape. Everything else passes unchanged.
"$ORBA_TOOL" "$@" | awk '
  $0 == "Usage:" { usage = 1; first = 1; next }
  usage && /^  / { sub(/^ +/, ""); print (first ? "Usage: " : "  or: ") $0; first = 0; next }
  { usage = 0; print }'

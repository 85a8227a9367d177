#!/usr/bin/env bash
# SetupLockTest.sh SOURCE: scripts/setup while another process holds the
# package lists' lock. A fake apt-get first on the PATH runs the real
# `apt-get update` on lists of its own (in a temporary folder, no sources, so
# nothing is fetched and the system's lists are not touched) and records an
# install instead of doing it. One package the script is given is missing,
# so it updates and installs.
#
# - The lock released after a few seconds: the script says it waits, updates
#   once the lock is free and installs after that, and succeeds.
# - The lock held past ORBA_SETUP_LOCK_WAIT: the script says it gave up,
#   names the lock and fails without installing.
#
# Runs only as root (exit 77, skipped, otherwise): scripts/setup calls
# apt-get through sudo for other users, and sudo does not keep the PATH.
set -euo pipefail
source=$(realpath "$1")
[ "$(id -u)" -eq 0 ] || { echo "skipped: needs root"; exit 77; }
command -v apt-get >/dev/null || { echo "skipped: no apt-get"; exit 77; }

root=$(mktemp -d)
holder=""
cleanup() {
  [ -z "$holder" ] || kill "$holder" 2>/dev/null || true
  rm -rf "$root"
}
trap cleanup EXIT
fail() { echo "FAIL: $*" >&2; exit 1; }

mkdir -p "$root/bin" "$root/lists/partial" "$root/cache" "$root/sources.d"
touch "$root/lists/lock"
real_apt_get=$(command -v apt-get)
cat >"$root/bin/apt-get" <<FAKE
#!/usr/bin/env bash
for arg in "\$@"; do
  case "\$arg" in
    update)
      exec "$real_apt_get" -o Dir::State::Lists="$root/lists" -o Dir::Cache="$root/cache" \\
        -o Dir::Etc::SourceList=/dev/null -o Dir::Etc::SourceParts="$root/sources.d" "\$@" ;;
    install)
      # Installed only once the holder has let go.
      if [ -e "$root/released" ]; then echo "\$*" >>"$root/installed"; else echo "\$*" >>"$root/installed-too-early"; fi
      exit 0 ;;
  esac
done
echo "fake apt-get: unexpected arguments: \$*" >&2
exit 1
FAKE
chmod +x "$root/bin/apt-get"

# hold_lock SECONDS: another process holds the lists' lock as apt does (an
# fcntl lock), marks the moment it lets go, then lets go.
hold_lock() {
  rm -f "$root/held" "$root/released"
  python3 - "$root" "$1" <<'PY' &
import fcntl, os, sys, time
root, seconds = sys.argv[1], float(sys.argv[2])
with open(os.path.join(root, "lists", "lock"), "r+") as lock:
    fcntl.lockf(lock, fcntl.LOCK_EX)
    open(os.path.join(root, "held"), "w").close()
    time.sleep(seconds)
    open(os.path.join(root, "released"), "w").close()
PY
  holder=$!
  for _ in $(seq 100); do [ -e "$root/held" ] && return 0; sleep 0.05; done
  fail "the lock holder did not start"
}

# Every package of scripts/setup is installed (the suite is built); this one is not.
missing=orba-setup-lock-test-missing-package
run_setup() {
  set +e
  PATH="$root/bin:$PATH" ORBA_SETUP_LOCK_WAIT="$1" "$source/scripts/setup" "$missing" >"$root/out" 2>&1
  status=$?
  set -e
}

# Released after 3 s, waited for up to 60 s.
hold_lock 3
run_setup 60
wait "$holder"; holder=""
out=$(cat "$root/out")
[ "$status" -eq 0 ] || fail "setup exited $status while waiting for the lock: $out"
grep -q "another program is using the package manager (Could not get lock $root/lists/lock" <<<"$out" ||
  fail "setup did not say it waits for the lock: $out"
grep -q "waiting for it, up to 60 s" <<<"$out" || fail "setup did not say how long it waits: $out"
[ ! -e "$root/installed-too-early" ] || fail "setup installed while the lock was held"
grep -q -- "install -y -qq --no-install-recommends $missing" "$root/installed" ||
  fail "setup did not install after the lock was released: $out"

# Held for 30 s, waited for up to 2 s: setup gives up and installs nothing.
rm -f "$root/installed" "$root/installed-too-early"
hold_lock 30
run_setup 2
out=$(cat "$root/out")
[ "$status" -ne 0 ] || fail "setup succeeded although the lock was held throughout: $out"
grep -q "Could not get lock $root/lists/lock" <<<"$out" || fail "setup did not name the lock: $out"
grep -q "the package manager was still in use after 2 s" <<<"$out" || fail "setup did not say it gave up: $out"
[ ! -e "$root/installed" ] && [ ! -e "$root/installed-too-early" ] || fail "setup installed without the lists"
echo "PASS"

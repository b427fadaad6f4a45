# Bookkeeping shared by the scripts that check the real programs: each check
# prints "ok: <what>" or "FAILED: <what>" and counts the failures in
# $failures, so that a script reports every fault it finds, not the first.

failures=0
# Put before <what> on every line (a script that checks several programs).
check_prefix=""

# check <what> <command...>: passes when the command succeeds.
check() {
  local what="$1"
  shift
  if "$@"; then
    echo "ok: $check_prefix$what"
  else
    echo "FAILED: $check_prefix$what"
    failures=$((failures + 1))
  fi
}

# report <what> <problems, empty when none> <log>: a failed case shows the end
# of its log, without the start-up listing of the data folder.
report() {
  if [ -z "$2" ]; then
    echo "ok: $check_prefix$1"
  else
    echo "FAILED: $check_prefix$1:$2"
    [ -f "$3" ] && grep -v '^/data' "$3" | tail -n 8 | sed 's/^/  | /'
    failures=$((failures + 1))
  fi
}

at_least() { [ "$1" -ge "$2" ] || { echo "  $1 < $2" >&2; return 1; }; }
at_most() { [ "$1" -le "$2" ] || { echo "  $1 > $2" >&2; return 1; }; }

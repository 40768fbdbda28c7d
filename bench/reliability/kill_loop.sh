# kill_loop.sh: the loop every crash run shares, sourced by kill_settings.sh and kill_files.sh.
# kill_at_random RUNS CHECK WRITER [ARGS...]: starts WRITER ARGS... RUNS times and SIGKILLs it after
# a random 5-305 ms each time; then calls the shell function CHECK with the last line the writer had
# printed (empty when none), which prints the round on disk and fails for a broken state. Prints
# the kills, the broken states and the round on disk after the last kill; fails if any was broken.
kill_at_random() {
  local runs=$1 check=$2 bad=0 last=0 i pid reported
  shift 2
  local out
  out=$(mktemp /tmp/ropeguard-kill-out-XXXXXX)
  for ((i = 1; i <= runs; i++)); do
    "$@" >"$out" 2>/dev/null &
    pid=$!
    sleep "0.$(printf '%03d' $((RANDOM % 300 + 5)))"
    if ! kill -9 "$pid" 2>/dev/null; then
      bad=$((bad + 1))
      echo "run $i: the writer had ended before the kill: $(tail -n 1 "$out")" >&2
    fi
    wait "$pid" 2>/dev/null || true
    # the last whole line: the writer may have been killed in the middle of printing one
    reported=$(tail -n 2 "$out" | head -n 1)
    if ! last=$("$check" "$reported"); then
      bad=$((bad + 1))
      echo "run $i: $last" >&2
    fi
  done
  rm -f "$out"
  echo "$runs kills, $bad with a broken state; round on disk after the last kill: $last"
  ((bad == 0))
}

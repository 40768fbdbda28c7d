# Sourced: service_address LOG PID prints the address ropeguard-scored says it listens on, once its log
# says it (up to 5 s); it fails, printing the log, when the service exits first or never says it.
service_address() {
  local log=$1 pid=$2 address
  for _ in $(seq 100); do
    address=$(grep -o 'https\?://[^/ ]*' "$log" | head -n 1)
    [ -n "$address" ] && { echo "$address"; return 0; }
    kill -0 "$pid" 2>/dev/null || break
    sleep 0.05
  done
  echo "ropeguard-scored never said where it listens:" >&2
  cat "$log" >&2
  return 1
}

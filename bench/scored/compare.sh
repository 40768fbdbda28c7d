#!/usr/bin/env bash
# The HTTP libraries the service was chosen among, side by side with nginx in one run on loopback:
# each serves the same answers; each gets 1,000 keep-alive connections of a GET+PUT mix, then 500
# slow clients beside a timed normal GET; peak RSS at the end. The figures are in
# docs/bestscore-service.md. Usage: bench/scored/compare.sh [SECONDS]   (needs what run.sh installs)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
ulimit -n 8192 2>/dev/null || true
cmake --preset release >/dev/null
cmake --build --preset release -j8 --target ropeguard-scored scored-load scored-candidate-httplib scored-candidate-beast >/dev/null
bin=build/release/bench/scored
work=$(mktemp -d "${TMPDIR:-/tmp}/ropeguard-compare.XXXXXX")
chmod 755 "$work"
pid=
trap '[ -n "$pid" ] && kill $pid 2>/dev/null; rm -rf "$work"' EXIT
free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
wait_for() { for _ in $(seq 100); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done; echo "no answer from $1" >&2; exit 1; }

mkdir -p "$work/www" "$work/nginx"
printf 123456 >"$work/www/BestScore.json"
chmod 644 "$work/www/BestScore.json"
nginx_conf() {
  cat <<CONF
worker_processes auto;
worker_rlimit_nofile 8192;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log off;
  client_body_temp_path $work/nginx/body;
  keepalive_requests 100000;
  server {
    listen 127.0.0.1:$1;
    root $work/www;
    location = /BestScore.json { default_type application/json; if (\$request_method = PUT) { return 200 '123456'; } }
  }
}
CONF
}

printf '%-16s %10s %10s %8s %9s %15s %9s\n' "server" "GET req/s" "GET p99" "errors" "unserved" "slow: GET max" "peak RSS"
for candidate in nginx cpp-httplib boost-beast libmicrohttpd; do
  port=$(free_port)
  case $candidate in
    nginx) nginx_conf "$port" >"$work/nginx.conf"; nginx -p "$work/nginx" -c "$work/nginx.conf" -g 'daemon off;' & ;;
    cpp-httplib) "$bin/scored-candidate-httplib" "$port" & ;;
    boost-beast) "$bin/scored-candidate-beast" "$port" & ;;
    libmicrohttpd) build/release/server/ropeguard-scored --port "$port" --db "$work/best.db" --put-rate 0 >/dev/null 2>&1 & ;;
  esac
  pid=$!
  wait_for "http://127.0.0.1:$port/BestScore.json"
  curl -s -o /dev/null -X PUT --data 123456 "http://127.0.0.1:$port/BestScore.json"
  read -r get p99 put pp99 errors starved < <("$bin/scored-load" mix "$port" 1000 "$seconds" 10)
  read -r sp99 smax sfail sconn < <("$bin/scored-load" slow "$port" 500 "$seconds")
  rss=$(awk '/VmHWM/ { printf "%.1f MB", $2 / 1024 }' "/proc/$pid/status")
  [ "$candidate" = nginx ] && rss="(workers)"
  smax="$smax ms"; [ "$sfail" -gt 0 ] && smax="$sfail GETs failed"
  printf '%-16s %10s %7s ms %8s %9s %15s %9s\n' "$candidate" "$get" "$p99" "$errors" "$starved" "$smax" "$rss"
  kill "$pid"; wait "$pid" 2>/dev/null || true; pid=
done

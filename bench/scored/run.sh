#!/usr/bin/env bash
# Loads ropeguard-scored and, in the same run, nginx serving a file of the same size, with wrk at
# 10 connections on loopback; prints GET and PUT requests per second and p99 latency beside the goals
# (GET at least half of nginx's rate, p99 under 2 ms). Usage: bench/scored/run.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}
connections=10

# wrk and nginx-light from Debian, installed when missing; package scripts may not start nginx on port 80.
missing=()
command -v wrk >/dev/null || missing+=(wrk)
command -v nginx >/dev/null || missing+=(nginx-light)
if [ ${#missing[@]} -gt 0 ]; then
  sudo=; [ "$(id -u)" = 0 ] || sudo=sudo
  rcd=/usr/sbin/policy-rc.d made=
  [ -e $rcd ] || { printf '#!/bin/sh\nexit 101\n' | $sudo tee $rcd >/dev/null && $sudo chmod +x $rcd && made=1; }
  $sudo apt-get update -qq && $sudo env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  [ -n "$made" ] && $sudo rm -f $rcd
fi

cmake --preset release >/dev/null
cmake --build --preset release -j8 --target ropeguard-scored >/dev/null
scored=build/release/server/ropeguard-scored

work=$(mktemp -d "${TMPDIR:-/tmp}/ropeguard-bench-scored.XXXXXX")
chmod 755 "$work"  # nginx's workers drop root and must read the file
scored_pid= nginx_pid=
cleanup() {
  [ -n "$scored_pid" ] && kill "$scored_pid" 2>/dev/null && wait "$scored_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
wait_for() { for _ in $(seq 100); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done; echo "no answer from $1" >&2; exit 1; }

scored_port=$(free_port)
"$scored" --port "$scored_port" --db "$work/best.db" --put-rate 0 >"$work/scored-access.log" 2>"$work/scored.log" &
scored_pid=$!
wait_for "http://127.0.0.1:$scored_port/healthz"
value=$(curl -s -X PUT --data-binary 123456 "http://127.0.0.1:$scored_port/BestScore.json")

# nginx with the same document: same bytes, same type, an access log like the service's.
mkdir -p "$work/www" "$work/nginx"
printf '%s' "$value" >"$work/www/BestScore.json"
chmod 644 "$work/www/BestScore.json"
nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 1024; }
http {
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  keepalive_requests 1000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location = /BestScore.json { default_type application/json; }
  }
}
CONF
nginx -p "$work/nginx" -c "$work/nginx.conf" -g 'daemon off;' &
nginx_pid=$!
wait_for "http://127.0.0.1:$nginx_port/BestScore.json"
[ "$(curl -s "http://127.0.0.1:$nginx_port/BestScore.json")" = "$(curl -s "http://127.0.0.1:$scored_port/BestScore.json")" ] ||
  { echo "nginx and the service do not serve the same bytes" >&2; exit 1; }

cat >"$work/put.lua" <<'LUA'
wrk.method = "PUT"
wrk.body = "1000"
wrk.headers["Content-Type"] = "application/json"
LUA

# run NAME URL [wrk args]: prints "requests/s p99-in-ms" from wrk's report.
run() {
  local url=$1; shift
  wrk -t2 -c"$connections" -d"${seconds}s" --latency "$@" "$url" >"$work/wrk.txt"
  awk '
    function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" { p99 = ms($2) }
    /Non-2xx/ { bad = $NF }
    END { if (bad) print "wrk: non-2xx answers: " bad > "/dev/stderr"; printf "%.0f %.3f\n", rps, p99 }' "$work/wrk.txt"
}

echo "ropeguard-scored on loopback: wrk, $connections connections, ${seconds} s a run, $(nproc) cores"
read -r nginx_rps nginx_p99 < <(run "http://127.0.0.1:$nginx_port/BestScore.json")
read -r get_rps get_p99 < <(run "http://127.0.0.1:$scored_port/BestScore.json")
read -r put_rps put_p99 < <(run "http://127.0.0.1:$scored_port/BestScore.json" -s "$work/put.lua")

half=$(awk -v n="$nginx_rps" 'BEGIN { printf "%.0f", n / 2 }')
verdict() { awk -v ok="$1" 'BEGIN { print (ok ? "met" : "MISSED") }'; }
rate_ok=$(awk -v g="$get_rps" -v h="$half" 'BEGIN { print (g >= h) }')
get_lat_ok=$(awk -v p="$get_p99" 'BEGIN { print (p < 2) }')
put_lat_ok=$(awk -v p="$put_p99" 'BEGIN { print (p < 2) }')
printf '%-26s %12s %10s   %s\n' "" "requests/s" "p99 ms" "goal"
printf '%-26s %12s %10s   %s\n' "nginx GET (same bytes)" "$nginx_rps" "$nginx_p99" "reference"
printf '%-26s %12s %10s   %s\n' "ropeguard-scored GET" "$get_rps" "$get_p99" \
  ">= $half req/s (half of nginx): $(verdict "$rate_ok"); p99 < 2 ms: $(verdict "$get_lat_ok")"
printf '%-26s %12s %10s   %s\n' "ropeguard-scored PUT" "$put_rps" "$put_p99" "p99 < 2 ms: $(verdict "$put_lat_ok")"
[ "$(curl -s "http://127.0.0.1:$scored_port/BestScore.json")" = "$value" ] || echo "the value changed under load" >&2

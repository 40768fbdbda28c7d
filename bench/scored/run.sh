#!/usr/bin/env bash
# Loads and abuses ropeguard-scored and, in the same run, nginx serving the same bytes, on loopback
# only, every run bounded in connections and time; prints each figure beside its goal.
#   wrk, 10 connections: GET and PUT rate and p99 (PUT p99 < 2 ms; a PUT that raises nothing).
#   1,000 keep-alive connections of a GET+PUT mix (one PUT in ten): no errors, GET p99 <= 3x nginx's.
#   500 slow clients trickling a header while a normal GET answers in < 50 ms.
#   A 1 GB chunked PUT (413) and 256 MB of small headers (431) with the peak RSS under 64 MB.
#   SIGTERM with 500 slow clients and 500 busy connections: stopped within 2 s.
#   An access log on a pipe nobody reads: no errors, the stop within 2 s, the dropped lines counted.
# Usage: bench/scored/run.sh [SECONDS]   (each load run lasts SECONDS, default 10)
set -euo pipefail
cd "$(dirname "$0")/../.."
seconds=${1:-10}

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
ulimit -n 8192 2>/dev/null || true

cmake --preset release >/dev/null
cmake --build --preset release -j8 --target ropeguard-scored scored-load >/dev/null
scored=build/release/server/ropeguard-scored
load=build/release/bench/scored/scored-load

work=$(mktemp -d "${TMPDIR:-/tmp}/ropeguard-bench-scored.XXXXXX")
chmod 755 "$work"  # nginx's workers drop root and must read the file
scored_pid= nginx_pid= helpers=()
cleanup() {
  for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; done
  [ -n "$scored_pid" ] && kill "$scored_pid" 2>/dev/null && wait "$scored_pid" 2>/dev/null
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

free_port() { python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1]); s.close()'; }
wait_for() { for _ in $(seq 100); do curl -s -o /dev/null "$1" && return 0; sleep 0.05; done; echo "no answer from $1" >&2; exit 1; }
peak_rss_mb() { awk '/VmHWM/ { printf "%.1f", $2 / 1024 }' "/proc/$1/status"; }
# stop_seconds PID: sends SIGTERM and waits (at most 10 s) for the exit; prints the seconds it took.
stop_seconds() {
  local start=$(date +%s.%N)
  kill -TERM "$1"
  for _ in $(seq 1000); do kill -0 "$1" 2>/dev/null || break; sleep 0.01; done
  wait "$1" 2>/dev/null || true
  awk -v s="$start" -v e="$(date +%s.%N)" 'BEGIN { printf "%.2f", e - s }'
}
start_scored() {  # start_scored OUT: the service on a fresh port with its access log to OUT
  scored_port=$(free_port)
  "$scored" --port "$scored_port" --db "$work/best.db" --put-rate 0 >"$1" 2>>"$work/scored.log" &
  scored_pid=$!
  wait_for "http://127.0.0.1:$scored_port/healthz"
}

start_scored "$work/scored-access.log"
value=$(curl -s -X PUT --data-binary 123456 "http://127.0.0.1:$scored_port/BestScore.json")

# nginx with the same document: same bytes, same type, an access log like the service's; a PUT is
# answered with the same bytes from memory, as the service answers a PUT that raises nothing.
mkdir -p "$work/www" "$work/nginx"
printf '%s' "$value" >"$work/www/BestScore.json"
chmod 644 "$work/www/BestScore.json"
nginx_port=$(free_port)
cat >"$work/nginx.conf" <<CONF
worker_processes auto;
worker_rlimit_nofile 8192;
pid $work/nginx/nginx.pid;
error_log $work/nginx/error.log;
events { worker_connections 4096; }
http {
  access_log $work/nginx/access.log;
  client_body_temp_path $work/nginx/body;
  proxy_temp_path $work/nginx/proxy;
  fastcgi_temp_path $work/nginx/fastcgi;
  uwsgi_temp_path $work/nginx/uwsgi;
  scgi_temp_path $work/nginx/scgi;
  keepalive_requests 100000;
  server {
    listen 127.0.0.1:$nginx_port;
    root $work/www;
    location = /BestScore.json {
      default_type application/json;
      if (\$request_method = PUT) { return 200 '$value'; }
    }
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

# wrk_run URL [wrk args]: prints "requests/s p99-in-ms" from wrk's report.
wrk_run() {
  local url=$1; shift
  wrk -t2 -c10 -d"${seconds}s" --latency "$@" "$url" >"$work/wrk.txt"
  awk '
    function ms(v) { if (v ~ /us$/) return v / 1000; if (v ~ /ms$/) return v + 0; if (v ~ /s$/) return v * 1000; return v }
    /Requests\/sec:/ { rps = $2 }
    $1 == "99%" { p99 = ms($2) }
    /Non-2xx/ { bad = $NF }
    END { if (bad) print "wrk: non-2xx answers: " bad > "/dev/stderr"; printf "%.0f %.3f\n", rps, p99 }' "$work/wrk.txt"
}
verdict() { awk "BEGIN { print ($1) ? \"met\" : \"MISSED\" }"; }
row() { printf '%-46s %-34s %s\n' "$1" "$2" "$3"; }

echo "ropeguard-scored against nginx on loopback, ${seconds} s a load run, $(nproc) cores"
row "" "ropeguard-scored | nginx" "goal"

read -r ng_rps ng_p99 < <(wrk_run "http://127.0.0.1:$nginx_port/BestScore.json")
read -r get_rps get_p99 < <(wrk_run "http://127.0.0.1:$scored_port/BestScore.json")
read -r ngp_rps ngp_p99 < <(wrk_run "http://127.0.0.1:$nginx_port/BestScore.json" -s "$work/put.lua")
read -r put_rps put_p99 < <(wrk_run "http://127.0.0.1:$scored_port/BestScore.json" -s "$work/put.lua")
row "GET, 10 connections (wrk): req/s, p99 ms" "$get_rps $get_p99 | $ng_rps $ng_p99" \
  ">= half nginx's rate: $(verdict "$get_rps >= $ng_rps / 2"); p99 < 2 ms: $(verdict "$get_p99 < 2")"
row "PUT, 10 connections (wrk): req/s, p99 ms" "$put_rps $put_p99 | $ngp_rps $ngp_p99" "p99 < 2 ms: $(verdict "$put_p99 < 2")"
# The same with our own client, one connection per request in flight and no Lua in the way.
read -r _ _ lp_rps lp_p99 _ _ < <("$load" mix "$scored_port" 10 "$seconds" 1)
read -r _ _ nlp_rps nlp_p99 _ _ < <("$load" mix "$nginx_port" 10 "$seconds" 1)
row "PUT, 10 connections (scored-load)" "$lp_rps $lp_p99 | $nlp_rps $nlp_p99" "p99 < 2 ms: $(verdict "$lp_p99 < 2")"

read -r ng_get ng_gp99 ng_put ng_pp99 ng_err ng_starved < <("$load" mix "$nginx_port" 1000 "$seconds" 10)
read -r sc_get sc_gp99 sc_put sc_pp99 sc_err sc_starved < <("$load" mix "$scored_port" 1000 "$seconds" 10)
row "1,000 keep-alive, GET+PUT: GET req/s" "$sc_get | $ng_get" ""
row "  GET p99 ms" "$sc_gp99 | $ng_gp99" "<= 3x nginx's: $(verdict "$sc_gp99 <= 3 * $ng_gp99")"
row "  PUT req/s, p99 ms" "$sc_put $sc_pp99 | $ng_put $ng_pp99" ""
row "  errors (failed, closed, not 200; unserved)" "$sc_err $sc_starved | $ng_err $ng_starved" \
  "none: $(verdict "$sc_err == 0 && $sc_starved == 0")"

read -r sl_p99 sl_max sl_fail sl_conn < <("$load" slow "$scored_port" 500 "$seconds")
read -r nsl_p99 nsl_max nsl_fail nsl_conn < <("$load" slow "$nginx_port" 500 "$seconds")
row "500 slow clients: normal GET max ms" "$sl_max | $nsl_max" "< 50 ms: $(verdict "$sl_max < 50 && $sl_fail == 0")"
row "  probe failures; slow clients still open" "$sl_fail $sl_conn | $nsl_fail $nsl_conn" ""

read -r ch_status ch_mb < <("$load" chunked "$scored_port" 1024)
row "chunked PUT of ${ch_mb} MB: status" "$ch_status" "413: $(verdict "$ch_status == 413")"
read -r hb_conn hb_431 hb_mb < <("$load" headers "$scored_port" 256)
row "${hb_mb} MB of small headers: 431s / connections" "$hb_431 / $hb_conn" "all 431: $(verdict "$hb_431 == $hb_conn")"
rss=$(peak_rss_mb "$scored_pid")
row "peak RSS after all of the above, MB" "$rss | -" "< 64 MB: $(verdict "$rss < 64")"
[ "$(curl -s "http://127.0.0.1:$scored_port/BestScore.json")" = "$value" ] || echo "the value changed under load" >&2

# The stop with everything connected: slow clients held open and a mix still running.
"$load" slow "$scored_port" 500 0 >/dev/null & helpers+=($!)
"$load" mix "$scored_port" 500 20 10 >/dev/null & helpers+=($!)  # with the slow ones, what one address may hold
sleep 2
took=$(stop_seconds "$scored_pid"); scored_pid=
row "SIGTERM with 500 slow + 500 busy: s" "$took" "< 2 s: $(verdict "$took < 2")"
for p in "${helpers[@]}"; do kill "$p" 2>/dev/null || true; wait "$p" 2>/dev/null || true; done; helpers=()

# The access log on a pipe that is never read.
mkfifo "$work/stalled"
sleep 600 <"$work/stalled" & helpers+=($!)  # holds the pipe open and never reads it
start_scored "$work/stalled"
read -r st_get st_gp99 st_put st_pp99 st_err st_starved < <("$load" mix "$scored_port" 100 "$seconds" 10)
rss=$(peak_rss_mb "$scored_pid")
took=$(stop_seconds "$scored_pid"); scored_pid=
dropped=$(grep -o '[0-9]* access-log lines dropped' "$work/scored.log" | tail -n 1 | cut -d' ' -f1)
row "stalled access log, 100 conns: GET req/s, p99" "$st_get $st_gp99" "errors: $st_err: $(verdict "$st_err == 0")"
row "  peak RSS MB; stop s; lines dropped" "$rss; $took; ${dropped:-0}" \
  "RSS < 64: $(verdict "$rss < 64"); stop < 2 s: $(verdict "$took < 2")"

#!/usr/bin/env python3
"""Honest raises under a flood of replays: twenty clients, each from an address of its own
(127.0.0.2-.21), loop replays at one ropeguard-scored --verify while one player from 127.0.0.1
raises at a player's pace (every 100 ms) with the replay of a real run. Three phases, each on a fresh
service: the player alone (the baseline), beside cheap replays (one view, a pause key, two hours of
frames: refused before they play), and beside replays that play to their end (a real run claiming a
point more than it reached). Prints the player's raises verified and their latency in each phase.

Usage: bench/scored/verify_fair.py BUILD_DIR [seconds]   (a release build: build/release)
Loopback only; bounded in time; it starts and stops its own services."""
import base64, http.client, json, os, socket, statistics, subprocess, sys, tempfile, threading, time, zlib

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 8
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
assets = os.path.join(root, "assets")
work = tempfile.mkdtemp(prefix="ropeguard-verify-fair-")
game = f"{build}/src/app/ropeguard"

# A run of the real game; as a person plays it where the game can, else by its simulated player.
player = ["--human", "400"] if "--human" in subprocess.run([game, "--help"], capture_output=True, text=True).stdout \
    else ["--bot", "250"]
subprocess.run([game, "--headless", "--data-dir", work, "--seed", "1", "--screen", "SampleScene", *player,
                "--until-screen", "ScoreScene", "--seconds", "900"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
replay_text = open(os.path.join(work, "replays", "best-survival.json"), "rb").read()
replay = json.loads(replay_text)
score = replay["score"]
pack = lambda text: base64.b64encode(zlib.compress(text, 9)).decode()
honest = pack(replay_text)
cheap = dict(replay, frames=432000, input=[[1, "view", 1920.0, 1080.0], [2, "key", "Escape"]])
cheap_header = pack(json.dumps(cheap, separators=(",", ":")).encode())

def serve():
    s = socket.socket(); s.bind(("127.0.0.1", 0)); port = s.getsockname()[1]; s.close()
    db = tempfile.mkdtemp(dir=work)
    proc = subprocess.Popen([f"{build}/server/ropeguard-scored", "--port", str(port), "--db", os.path.join(db, "b.db"),
                             "--put-rate", "0", "--verify", "--assets", assets],
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    for _ in range(200):
        try:
            socket.create_connection(("127.0.0.1", port), 0.1).close(); break
        except OSError:
            time.sleep(0.05)
    return proc, port

def put(conn, value, header):
    conn.request("PUT", "/BestScore.json", str(value), {"X-Ropeguard-Replay": header})
    answer = conn.getresponse(); answer.read()
    return answer.status

def phase(name, flood):
    proc, port = serve()
    stop = time.monotonic() + seconds
    flooded = {}
    lock = threading.Lock()
    def attacker(i):
        conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10, source_address=(f"127.0.0.{i + 2}", 0))
        while time.monotonic() < stop:
            status = put(conn, flood[1], flood[0])
            with lock: flooded[status] = flooded.get(status, 0) + 1
    threads = [threading.Thread(target=attacker, args=(i,)) for i in range(20)] if flood else []
    for t in threads: t.start()
    time.sleep(0.5 if flood else 0)
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    # A player's raises climb towards the run's score (from a tenth of it: a replay may not claim far
    # less than it played, see the budget in docs/bestscore-service.md).
    statuses, took, value = {}, [], score // 10
    while time.monotonic() < stop - 0.2 and value < score:
        value += 1
        t = time.perf_counter(); status = put(conn, value, honest); took.append((time.perf_counter() - t) * 1000)
        statuses[status] = statuses.get(status, 0) + 1
        time.sleep(0.1)
    for t in threads: t.join()
    proc.terminate(); proc.wait()
    verified = statuses.get(200, 0)
    rate = sum(flooded.values()) / seconds
    print(f"{name:<44} {verified:>4} of {len(took):<4} {statistics.median(took):>8.1f} {max(took):>8.1f}   "
          f"{rate:>7.0f}/s {dict(sorted(flooded.items())) if flood else ''}")
    return verified == len(took)

print(f"real run: {score} points, {len(replay_text)} bytes ({' '.join(player)}); cheap replay header "
      f"{len(cheap_header)} bytes; {seconds:.0f} s a phase, {os.cpu_count()} cores")
print(f"{'phase':<44} {'honest raises verified':<12} {'median ms':>8} {'max ms':>8}   flood (statuses)")
ok = phase("the player alone (baseline)", None)
ok &= phase("beside 20 clients looping cheap replays", (cheap_header, 500))
ok &= phase("beside 20 clients looping full-cost replays", (honest, score + 1))
print(f"goal: every honest raise verified while 20 clients loop replays: {'met' if ok else 'MISSED'}")

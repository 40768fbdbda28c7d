#!/usr/bin/env python3
"""Replay verification under load: how many raises a second one ropeguard-scored --verify checks (each
one plays a survival replay of about 100 points to its end) while a steady GET keeps its p99 low.

Usage: bench/scored/verify_load.py BUILD_DIR [seconds]   (a release build: build/release)
Loopback only; bounded in time; it starts and stops its own service."""
import base64, http.client, os, socket, subprocess, sys, tempfile, threading, time, zlib

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
assets = os.path.join(root, "assets")
work = tempfile.mkdtemp(prefix="ropeguard-verify-load-")

# A run of the real game recorded as a player's is: its replay is what a raise carries.
subprocess.run([f"{build}/src/app/ropeguard", "--headless", "--data-dir", work, "--seed", "1", "--screen",
                "SampleScene", "--bot", "250", "--until-screen", "ScoreScene", "--seconds", "900"],
               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=True)
replay = open(os.path.join(work, "replays", "best-survival.json"), "rb").read()
score = int(subprocess.run([f"{build}/src/app/ropeguard", "settings", "--data-dir", work, "get", "BestScore"],
                           capture_output=True, text=True).stdout.strip())
header = base64.b64encode(zlib.compress(replay, 9)).decode()

s = socket.socket(); s.bind(("127.0.0.1", 0)); port = s.getsockname()[1]; s.close()
service = subprocess.Popen([f"{build}/server/ropeguard-scored", "--port", str(port), "--db", os.path.join(work, "b.db"),
                            "--put-rate", "0", "--verify", "--assets", assets],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
for _ in range(100):
    try:
        socket.create_connection(("127.0.0.1", port), 0.1).close(); break
    except OSError:
        time.sleep(0.05)

stop = time.monotonic() + seconds
verdicts = {}
lock = threading.Lock()

def raises(i):
    # Each claims one point more than the run reached: the whole replay is played, then refused. Each
    # client from an address of its own, as players are: one address holds at most 4 replays at once.
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10, source_address=(f"127.0.0.{i + 2}", 0))
    while time.monotonic() < stop:
        conn.request("PUT", "/BestScore.json", str(score + 1), {"X-Ropeguard-Replay": header})
        status = conn.getresponse(); status.read()
        with lock:
            verdicts[status.status] = verdicts.get(status.status, 0) + 1

gets = []
def reads():
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    while time.monotonic() < stop:
        t = time.perf_counter(); conn.request("GET", "/BestScore.json"); conn.getresponse().read()
        gets.append(time.perf_counter() - t); time.sleep(0.002)

threads = [threading.Thread(target=raises, args=(i,)) for i in range(8)] + [threading.Thread(target=reads)]
start = time.monotonic()
for t in threads: t.start()
for t in threads: t.join()
elapsed = time.monotonic() - start
service.terminate(); service.wait()
gets.sort()
p99 = gets[int(len(gets) * 0.99)] * 1000 if gets else float("nan")
checked = verdicts.get(422, 0)
print(f"replay: {score} points, {len(replay)} bytes, header {len(header)} bytes")
print(f"verifications: {checked / elapsed:.0f} a second ({verdicts}) with 8 clients raising")
print(f"GET p99 meanwhile: {p99:.2f} ms over {len(gets)} GETs (goal: under 5 ms): {'met' if p99 < 5 else 'MISSED'}")

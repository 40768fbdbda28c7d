#!/usr/bin/env python3
"""Replay verification under load: how many raises a second one ropeguard-scored --verify checks (each
one plays a survival replay of about 110 points to its end) while a steady GET keeps its p99 low.
Prints each figure beside its goal and its baseline from the same run: the GET p99 of the same service
before the raises start, and one client raising alone (one raise at a time: a verification and the
round trip around it). Every client is a process of its own, so the figures are the
service's, not the wait for one Python interpreter. Exits 1 when a raise is answered otherwise than
with the refusal of a replay played to its end (so a replay refused before it plays, which measures
nothing, fails the run).

Usage: bench/scored/verify_load.py BUILD_DIR [seconds]   (a release build: build/release)
Loopback only; bounded in time; it starts and stops its own service."""
import base64, http.client, multiprocessing, os, shutil, socket, subprocess, sys, tempfile, time, zlib

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
seconds = float(sys.argv[2]) if len(sys.argv) > 2 else 10
root = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
assets = os.path.join(root, "assets")
work = tempfile.mkdtemp(prefix="ropeguard-verify-load-")

# A run of the game's simulated person (109 points): its replay is what a player's raise carries. The
# simulated player's (--bot) would be refused before it plays, which measures nothing.
subprocess.run([f"{build}/src/app/ropeguard", "--headless", "--data-dir", work, "--seed", "6", "--screen",
                "SampleScene", "--human", "250", "--until-screen", "ScoreScene", "--seconds", "900"],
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

NOT_REACHED = b"the replay does not reach the value"


def raising(address, until, results):
    # Claims one point more than the run reached: the whole replay is played, then refused. Each client
    # from an address of its own, as players are: one address holds at most 4 replays at once.
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10, source_address=(address, 0))
    answers, took = {}, []
    while time.monotonic() < until:
        t = time.perf_counter()
        conn.request("PUT", "/BestScore.json", str(score + 1), {"X-Ropeguard-Replay": header})
        answer = conn.getresponse(); body = answer.read()
        took.append(time.perf_counter() - t)
        kind = "played" if answer.status == 422 and NOT_REACHED in body else f"{answer.status} {body[:80]!r}"
        answers[kind] = answers.get(kind, 0) + 1
    results.put(("raising", answers, took))


def reading(until, results):
    conn = http.client.HTTPConnection("127.0.0.1", port, timeout=10)
    took = []
    while time.monotonic() < until:
        t = time.perf_counter(); conn.request("GET", "/BestScore.json"); conn.getresponse().read()
        took.append(time.perf_counter() - t); time.sleep(0.002)
    results.put(("reading", {}, took))


def run(clients, length):
    """Runs the clients (a list of (target, args)) for `length` seconds; the raisers' answers and times
    and the readers' times."""
    results = multiprocessing.Queue()
    until = time.monotonic() + length
    procs = [multiprocessing.Process(target=f, args=(*a, until, results)) for f, a in clients]
    start = time.monotonic()
    for p in procs: p.start()
    got = [results.get() for _ in procs]  # in the order they finish
    for p in procs: p.join()
    raised = [(answers, took) for kind, answers, took in got if kind == "raising"]
    read = [t for kind, _, took in got if kind == "reading" for t in took]
    return raised, read, time.monotonic() - start


def p99(times):
    times = sorted(times)
    return times[int(len(times) * 0.99)] * 1000 if times else float("nan")


def merged(got):
    answers = {}
    for a, _ in got:
        for k, v in a.items(): answers[k] = answers.get(k, 0) + v
    return answers


multiprocessing.set_start_method("fork")
baseline_seconds = 0.5 if os.environ.get("ROPEGUARD_BENCH_SMOKE") else 2  # ./test's smoke run: brief
_, quiet, _ = run([(reading, ())], baseline_seconds)
(alone,), _, alone_elapsed = run([(raising, ("127.0.0.2",))], baseline_seconds)
got, loaded_get, elapsed = run([(raising, (f"127.0.0.{i + 2}",)) for i in range(8)] + [(reading, ())], seconds)
service.terminate(); service.wait()
shutil.rmtree(work, ignore_errors=True)  # the recorded run and the service's database

answers = merged(got)
everything = merged([alone] + got)
checked = answers.get("played", 0)
one = sorted(alone[1])[len(alone[1]) // 2] * 1000
print(f"replay: {score} points, {len(replay)} bytes, header {len(header)} bytes")
alone_rate = len(alone[1]) / alone_elapsed
print(f"one client raising alone: {alone_rate:.0f} a second, {one:.2f} ms median a raise")
rate = checked / elapsed
print(f"verifications: {rate:.0f} a second with 8 clients raising, two workers "
      f"(goal: at least 1,500; baseline, one client alone: {alone_rate:.0f}): {'met' if rate >= 1500 else 'MISSED'}  {answers}")
print(f"GET p99 meanwhile: {p99(loaded_get):.2f} ms over {len(loaded_get)} GETs "
      f"(goal: under 5 ms; baseline, no raises: {p99(quiet):.2f} ms): {'met' if p99(loaded_get) < 5 else 'MISSED'}")
print(f"load average: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
if set(everything) != {"played"}:
    print(f"FAILED: raises answered otherwise than by a replay played to its end: {everything}")
    sys.exit(1)

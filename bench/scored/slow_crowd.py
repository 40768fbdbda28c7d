#!/usr/bin/env python3
"""A crowd of slow clients: 1,000 connections from each of ten loopback addresses (127.0.0.2-.11), each
trickling a header byte every 3 s, while a client from 127.0.0.1 times a normal GET on a new
connection every 0.3 s. Prints the GETs' median and maximum before the crowd (the baseline) and in
it, beside the goal (a median under 50 ms), and how the crowd's connections ended.

Usage: bench/scored/slow_crowd.py BUILD_DIR [connections per address]   (a release build)
Loopback only; bounded in time (about 40 s); needs `ulimit -n` of at least 12,000."""
import asyncio, os, resource, socket, statistics, subprocess, sys, tempfile, time

build = sys.argv[1] if len(sys.argv) > 1 else "build/release"
each = int(sys.argv[2]) if len(sys.argv) > 2 else 1000
soft, hard = resource.getrlimit(resource.RLIMIT_NOFILE)
resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 65536), hard))
work = tempfile.mkdtemp(prefix="ropeguard-slow-crowd-")
s = socket.socket(); s.bind(("127.0.0.1", 0)); port = s.getsockname()[1]; s.close()
service = subprocess.Popen([f"{build}/server/ropeguard-scored", "--port", str(port), "--db", os.path.join(work, "b.db"),
                            "--put-rate", "0"], stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL,
                           preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_NOFILE, (min(hard, 65536), hard)))
ended = {"refused": 0, "cut": 0, "open": 0}

async def slow(source):
    try:
        reader, writer = await asyncio.wait_for(
            asyncio.open_connection("127.0.0.1", port, local_addr=(source, 0)), 10)
    except Exception:
        ended["refused"] += 1
        return
    request = b"GET /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nX-Slow: " + b"a" * 200
    started = time.monotonic()
    try:
        for i in range(len(request)):
            writer.write(request[i:i + 1]); await writer.drain()
            try:
                if await asyncio.wait_for(reader.read(1), 3) == b"":
                    ended["refused" if time.monotonic() - started < 1 else "cut"] += 1
                    return
            except asyncio.TimeoutError:
                pass
    except Exception:
        ended["cut"] += 1
        return
    ended["open"] += 1

async def probe():
    start = time.monotonic()
    try:
        reader, writer = await asyncio.wait_for(asyncio.open_connection("127.0.0.1", port), 5)
        writer.write(b"GET /BestScore.json HTTP/1.1\r\nHost: 127.0.0.1\r\nConnection: close\r\n\r\n")
        answer = await asyncio.wait_for(reader.read(), 5); writer.close()
        return (time.monotonic() - start) * 1000 if answer.startswith(b"HTTP/1.1 200") else None
    except Exception:
        return None

async def probes(count):
    times = []
    for _ in range(count):
        times.append(await probe()); await asyncio.sleep(0.3)
    return times

def line(name, times):
    good = [t for t in times if t is not None]
    median = statistics.median(good) if good else float("inf")
    print(f"{name:<34} median {median:6.1f} ms, max {max(good, default=float('inf')):6.1f} ms, "
          f"{len(times) - len(good)} of {len(times)} unanswered")
    return median, len(good) == len(times)

async def main():
    for _ in range(100):
        if await probe() is not None: break
        await asyncio.sleep(0.05)
    line("GETs before the crowd (baseline)", await probes(10))
    crowd = []
    for a in range(10):
        for i in range(each):
            crowd.append(asyncio.create_task(slow(f"127.0.0.{a + 2}")))
            if i % 250 == 0: await asyncio.sleep(0.05)
    await asyncio.sleep(12)
    median, answered = line(f"GETs in a crowd of {10 * each}", await probes(15))
    await asyncio.sleep(max(0, 25 - 12 - 15 * 0.3))
    for task in crowd: task.cancel()
    print(f"the crowd's connections: {ended['refused']} refused at once (past their address's share), "
          f"{ended['cut']} cut later (the request deadline), {ended['open']} still open")
    print(f"goal: a GET's median under 50 ms in the crowd: {'met' if answered and median < 50 else 'MISSED'}")

try:
    asyncio.run(main())
finally:
    service.terminate(); service.wait()

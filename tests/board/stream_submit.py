#!/usr/bin/env python3
"""A bounded stream of submissions to a board, as many games would send them: each replay
sent COPIES times (a client retrying, a player sending again), shuffled, from THREADS
clients at once, each answer's 429/503/5xx or lost connection waited out and asked again
within a bound. A client that got its 202 asks for its submission at once: the board must
hold it. Writes one line per 202 (file, id, key) to OUT and its progress to OUT.progress.

  stream_submit.py URL CA KEYS_FILE COPIES THREADS OUT REPLAY...
"""
import json, os, random, ssl, sys, threading, time, urllib.error, urllib.request

url, ca, keys_file, copies, threads, out = sys.argv[1], sys.argv[2], sys.argv[3], int(sys.argv[4]), int(sys.argv[5]), sys.argv[6]
replays = sys.argv[7:]
keys = [k.strip() for k in open(keys_file) if k.strip()]
context = ssl.create_default_context(cafile=ca)
work = [(path, keys[i % len(keys)]) for i, path in enumerate(replays * copies)]
random.Random(1).shuffle(work)
lock = threading.Lock()
done = 0
accepted = []  # (path, id, key) for every 202
gave_up = []
deadline = time.time() + 600  # the whole stream ends by itself


latencies = []  # seconds from sending to the 202, for each submission answered


def submit(path, key):
    body = open(path, "rb").read()
    started = time.time()
    for attempt in range(200):
        if time.time() > deadline:
            break
        request = urllib.request.Request(url + "/api/v1/submissions", data=body, method="POST", headers={
            "Authorization": "Bearer " + key, "Content-Type": "application/octet-stream"})
        try:
            with urllib.request.urlopen(request, context=context, timeout=15) as answer:
                if answer.status == 202:
                    sid = json.load(answer)["id"]
                    with lock:
                        latencies.append(time.time() - started)
                    return sid
        except urllib.error.HTTPError as e:
            if e.code not in (429, 500, 502, 503, 504):
                raise RuntimeError(f"{path}: {e.code} {e.read()[:200]!r}")
            wait = e.headers.get("Retry-After")
            time.sleep(min(float(wait), 2.0) if wait and wait.isdigit() else 0.2)
            continue
        except (urllib.error.URLError, ConnectionError, TimeoutError, OSError):
            time.sleep(0.2)
            continue
    return None


lost = []  # answered 202, then not found by the same client


def find(sid):
    """Whether the board holds the submission: asked again through any 5xx or lost connection."""
    for attempt in range(200):
        if time.time() > deadline:
            return False
        try:
            with urllib.request.urlopen(url + "/api/v1/submissions/" + sid, context=context, timeout=15) as answer:
                return answer.status == 200
        except urllib.error.HTTPError as e:
            if e.code == 404:
                return False
            time.sleep(0.2)
        except (urllib.error.URLError, ConnectionError, TimeoutError, OSError):
            time.sleep(0.2)
    return False


def client(items):
    global done
    for path, key in items:
        sid = submit(path, key)
        if sid and not find(sid):
            with lock:
                lost.append((path, sid))
        with lock:
            done += 1
            (accepted if sid else gave_up).append((path, sid, key))
            if done % 50 == 0:
                progress(done)


def progress(count):
    # Written whole, then renamed: a reader never sees half a line.
    with open(out + ".progress.tmp", "w") as f:
        f.write(f"{count} {len(work)}\n")
    os.replace(out + ".progress.tmp", out + ".progress")


workers = [threading.Thread(target=client, args=(work[i::threads],)) for i in range(threads)]
began = time.time()
for w in workers:
    w.start()
for w in workers:
    w.join()
elapsed = time.time() - began
with open(out, "w") as f:
    for path, sid, key in accepted:
        f.write(f"{os.path.basename(path)} {sid} {key}\n")
progress(done)
print(f"stream: {len(work)} sent, {len(accepted)} answered 202, {len(gave_up)} given up, "
      f"{len(lost)} answered 202 and then not found")
for path, sid in lost[:10]:
    print(f"stream: lost {os.path.basename(path)} as {sid}")
if latencies:
    latencies.sort()
    def percentile(p):
        return latencies[min(len(latencies) - 1, int(p / 100 * len(latencies)))] * 1000
    print(f"stream: {len(latencies) / elapsed:.0f} submissions a second; until the 202, "
          f"p50 {percentile(50):.1f} ms, p99 {percentile(99):.1f} ms")
sys.exit(0 if not gave_up and not lost else 1)

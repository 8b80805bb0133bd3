# The reads of bench_filelines in python3, for comparison: prints "inorder_300=ns,...", the
# nanoseconds per line of reading a file of 300 and 3,000 lines in order and by index
# (linecache.getline for lines 1..n), of counting 50,000 lines in order and reading 200 random
# ones by index (the file read again for each), and of appending 10,000 lines through one file flushed line by line and by
# opening the file for each; the best of `runs` (scripts/bench.sh passes them to
# bench_filelines.exe).
import linecache
import os
import random
import sys
import tempfile
import time


def line_text(k):
    return "line %06d of the file, some words after it" % k


def best(work, n, runs):
    times = []
    for _ in range(runs):
        start = time.perf_counter()
        work()
        times.append(time.perf_counter() - start)
    return min(times) * 1e9 / n


def figures(n, runs):
    fd, path = tempfile.mkstemp(suffix=".txt")
    with os.fdopen(fd, "w", newline="") as f:
        for k in range(1, n + 1):
            f.write(line_text(k) + "\r\n")

    def in_order():
        with open(path, newline="") as f:
            for line in f:
                pass
        assert line.rstrip("\r\n") == line_text(n)

    def by_index():
        linecache.clearcache()
        for k in range(1, n + 1):
            line = linecache.getline(path, k)
        assert line.rstrip("\r\n") == line_text(n)

    result = {"inorder_%d" % n: best(in_order, n, runs), "byindex_%d" % n: best(by_index, n, runs)}
    os.remove(path)
    return result


def large(runs):
    n, appends = 50000, 10000
    fd, path = tempfile.mkstemp(suffix=".txt")
    with os.fdopen(fd, "w", newline="") as f:
        for k in range(1, n + 1):
            f.write(line_text(k) + "\r\n")

    fd, varied = tempfile.mkstemp(suffix=".txt")
    with os.fdopen(fd, "w", newline="") as f:
        for k in range(1, n + 1):
            f.write(line_text(k) + "." * (k % 23) + "\r\n")

    def counting(name):
        def loop():
            count = 0
            with open(name, newline="") as f:
                for line in f:
                    count += 1
            assert count == n
        return loop

    rng = random.Random(52)
    picked = [rng.randint(1, n) for _ in range(200)]

    # Each read looks at the file as it is now, as the script's read by number does.
    def by_index_fresh():
        for k in picked:
            linecache.clearcache()
            line = linecache.getline(path, k)
        assert line.rstrip("\r\n") == line_text(picked[-1])

    log = path + ".log"

    def text(k):
        return "line %d of the log, some words after it\r\n" % k

    def through_handle():
        with open(log, "a", newline="") as f:
            for k in range(1, appends + 1):
                f.write(text(k))
                f.flush()

    def by_name():
        for k in range(1, appends + 1):
            with open(log, "a", newline="") as f:
                f.write(text(k))

    def fresh(work):
        def run():
            if os.path.exists(log):
                os.remove(log)
            work()
        return run

    result = {"loop_50000": best(counting(path), n, runs), "loop_varied": best(counting(varied), n, runs), "random_50000": best(by_index_fresh, 200, runs),
              "append_handle": best(fresh(through_handle), appends, runs),
              "append_name": best(fresh(by_name), appends, runs)}
    os.remove(log)
    os.remove(path)
    os.remove(varied)
    return result


runs = next((int(a) for a in sys.argv[1:] if a.isdigit() and int(a) > 0), 3)
out = {}
for n in (300, 3000):
    out.update(figures(n, runs))
out.update(large(runs))
sys.stdout.write(",".join("%s=%.1f" % item for item in out.items()) + "\n")

"""Times segyio reading every trace of a SEG-Y file, for bench/segy_bench.

    segyio_read.py FILE REPEATS big|little

Opens the file (in that byte order) and reads all its traces into one float32 array (segyio's
f.trace.raw[:]), REPEATS times, and prints one line: the median seconds of
one read, then the first and last sample of the last trace read (for the
benchmark to check).  Exits 77 when segyio cannot be imported.
"""
import statistics
import sys
import time

try:
    import segyio
except ImportError:
    sys.exit(77)

path, repeats, endian = sys.argv[1], int(sys.argv[2]), sys.argv[3]
times = []
for _ in range(repeats):
    t0 = time.perf_counter()
    with segyio.open(path, "r", ignore_geometry=True, endian=endian) as f:
        data = f.trace.raw[:]
    times.append(time.perf_counter() - t0)
print("%.9f %r %r" % (statistics.median(times), float(data[-1][0]), float(data[-1][-1])))

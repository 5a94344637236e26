"""segyio's SU reader on the files SEISIO_WRITE_SU wrote (gdl_write_su,
'segyio', dir): every <file>.want in dir gives the byte order, the trace and
sample counts, and per trace the header words of bytes 1-180 (name, first
byte, value) and the samples' bits, which segyio must read from <file>.

    /usr/bin/python3 segyio_read_su.py DIR

Exits with 77 (a skipped test) when segyio is not installed for this Python.
"""
import glob
import os
import sys

try:
    import numpy as np
    import segyio
    import segyio.su
except ImportError as e:
    print(f"segyio is not installed for {sys.executable} ({e}): the test is skipped")
    sys.exit(77)


def first_two_bytes(value, endian):
    """What segyio gives for a 4-byte word that it reads as its first two
    bytes (it does so for swdep, bytes 61-64): a signed 16-bit number."""
    half = (value >> 16) & 0xFFFF if endian == "big" else value & 0xFFFF
    return half - 0x10000 if half >= 0x8000 else half


def check(path):
    """The differences between what segyio reads from path and path.want."""
    with open(path + ".want") as f:
        lines = f.read().splitlines()
    endian, ntr, ns = lines[0].split()
    ntr, ns = int(ntr), int(ns)
    per_trace = (len(lines) - 1) // ntr
    problems = []
    with segyio.su.open(path, endian=endian, ignore_geometry=True) as f:
        if f.tracecount != ntr or len(f.samples) != ns:
            return [f"{f.tracecount} traces of {len(f.samples)} samples"]
        for i in range(ntr):
            block = lines[1 + i * per_trace:1 + (i + 1) * per_trace]
            header = f.header[i]
            for line in block[:-1]:
                word, at, value = line.split()
                # segyio.su names every word but stas; where it names one,
                # its place must be ours.
                named = getattr(segyio.su, word, None)
                if named is not None and int(named) != int(at):
                    problems.append(f"{word} is at byte {int(named)} for segyio, {at} for us")
                got = header[segyio.TraceField(int(at))]
                value = int(value)
                if word == "swdep":
                    value = first_two_bytes(value, endian)
                if got != value:
                    problems.append(f"trace {i} {word}: {got}, not {value}")
            want = np.array([int(x, 16) for x in block[-1].split()], dtype=np.uint32)
            got = np.asarray(f.trace[i], dtype=np.float32).view(np.uint32)
            bad = np.flatnonzero(got != want)
            if bad.size:
                j = bad[0]
                problems.append(f"trace {i}: {bad.size} samples differ, sample {j} {got[j]:08X} not {want[j]:08X}")
    return problems


def main():
    files = sorted(p[:-len(".want")] for p in glob.glob(os.path.join(sys.argv[1], "*.want")))
    if not files:
        print("segyio_read_su: no files to check")
        return 1
    failed = 0
    for path in files:
        problems = check(path)
        name = os.path.basename(path)
        if problems:
            failed += 1
            print(f"FAIL {name}: " + "; ".join(problems[:5]))
        else:
            print(f"ok   {name}")
    if failed:
        return 1
    print(f"segyio_read_su: segyio read {len(files)} files as written")
    return 0


if __name__ == "__main__":
    sys.exit(main())

"""An SU file as segyio reads it, for the tests of seisio convert.

    segyio_read_su.py FILE little|big BYTE...

Prints one JSON document: the trace count, the samples per trace, and per
trace its samples and the header words that start at the given byte
positions (counted from 1, as segyio names them).
Exits 77 when segyio cannot be imported.
"""
import json
import sys

try:
    import segyio
except ImportError:
    sys.exit(77)

path, endian = sys.argv[1], sys.argv[2]
fields = [int(b) for b in sys.argv[3:]]
with segyio.su.open(path, "r", endian=endian, ignore_geometry=True) as f:
    doc = {
        "traces": f.tracecount,
        "samples_per_trace": len(f.samples),
        "samples": [[float(x) for x in f.trace[i]] for i in range(f.tracecount)],
        "words": [[int(f.header[i][b]) for b in fields] for i in range(f.tracecount)],
    }
json.dump(doc, sys.stdout)

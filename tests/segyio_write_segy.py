"""SEG-Y files that segyio writes, for the tests of seisio's SEG-Y reader.

    segyio_write_segy.py OUTDIR

Writes into OUTDIR one file for each sample format segyio writes (1, 2, 3
and 5) in each byte order, and one with an extended textual header, each
with trace headers, binary header fields and a textual header set; then
prints one JSON document: per file its name, and what segyio reads back
from it: trace count, samples per trace, the binary header's fields and
every trace's header words (by byte position, counted from 1) and samples.
Exits 77 when segyio cannot be imported.
"""
import json
import os
import sys
import warnings

try:
    import numpy as np
    import segyio
except ImportError:
    sys.exit(77)

warnings.simplefilter("ignore")
out = sys.argv[1]
os.makedirs(out, exist_ok=True)
TF = segyio.TraceField
cases = [(fmt, endian, 0) for fmt in (1, 2, 3, 5) for endian in ("big", "little")]
cases.append((5, "big", 1))
cases.append((1, "little", 2))
files = []
for fmt, endian, ext in cases:
    name = "segyio_f%d_%s%s.sgy" % (fmt, endian, "_ext%d" % ext if ext else "")
    path = os.path.join(out, name)
    ns, ntr = 8, 5
    layout = segyio.spec()
    layout.format = fmt
    layout.samples = range(ns)
    layout.tracecount = ntr
    layout.endian = endian
    layout.ext_headers = ext
    with segyio.create(path, layout) as f:
        f.text[0] = segyio.tools.create_text_header({1: "CLIENT SEISIO TESTS", 2: "LINE %d FORMAT %d" % (fmt, fmt)})
        for k in range(1, ext + 1):
            f.text[k] = segyio.tools.create_text_header({1: "EXTENDED %d" % k})
        f.bin.update(jobid=1234, lino=7, reno=3, ntrpr=ntr, hdt=2000, dto=2000, hns=ns, nso=ns,
                     fold=1, tsort=1, mfeet=1)
        for i in range(ntr):
            f.header[i] = {
                TF.TRACE_SEQUENCE_LINE: i + 1,
                TF.TRACE_SEQUENCE_FILE: 100 + i,
                TF.FieldRecord: 1001,
                TF.TraceNumber: i + 1,
                TF.offset: -250 + 50 * i,
                TF.SourceX: 12345,
                TF.GroupX: 12345 + 10 * i,
                TF.ElevationScalar: -10,
                TF.SourceGroupScalar: -100,
                TF.TRACE_SAMPLE_COUNT: ns,
                TF.TRACE_SAMPLE_INTERVAL: 2000,
                TF.YearDataRecorded: 2026,
                TF.DayOfYear: 356,
            }
            f.trace[i] = np.array([(i + 1) * (j - 3) * (1 if fmt in (2, 3) else 0.5) for j in range(ns)],
                                  dtype=np.float32)
    with segyio.open(path, "r", endian=endian, ignore_geometry=True) as f:
        files.append({
            "name": name,
            "format": fmt,
            "endian": endian,
            "extended": ext,
            "traces": f.tracecount,
            "samples_per_trace": len(f.samples),
            "binary": {str(int(k)): int(v) for k, v in f.bin.items()},
            "headers": [{str(int(k)): int(v) for k, v in f.header[i].items()} for i in range(f.tracecount)],
            "samples": [[float(x) for x in np.asarray(f.trace[i], dtype=np.float64)] for i in range(f.tracecount)],
            "text": segyio.tools.wrap(f.text[0].decode("ascii", "replace") if isinstance(f.text[0], (bytes, bytearray)) else f.text[0]).split("\n")[0],
        })
json.dump({"files": files}, sys.stdout)

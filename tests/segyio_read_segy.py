"""A SEG-Y file as segyio reads it, for the tests of seisio convert.

    segyio_read_segy.py FILE BYTE...

Prints one JSON document: the trace count, the samples per trace, the
sample format code, per trace its samples and the header words that start
at the given byte positions (counted from 1, as segyio names them), the
textual header as segyio decodes it (EBCDIC), and the binary header's
fields by segyio's names.
Exits 77 when segyio cannot be imported.
"""
import json
import sys

try:
    import segyio
except ImportError:
    sys.exit(77)

path = sys.argv[1]
fields = [int(b) for b in sys.argv[2:]]
with segyio.open(path, "r", ignore_geometry=True) as f:
    doc = {
        "traces": f.tracecount,
        "samples_per_trace": len(f.samples),
        "format": int(f.bin[segyio.BinField.Format]),
        "samples": [[float(x) for x in f.trace[i]] for i in range(f.tracecount)],
        "words": [[int(f.header[i][b]) for b in fields] for i in range(f.tracecount)],
        "text": bytes(f.text[0]).decode("latin-1"),
        "binary": {str(k): int(v) for k, v in f.bin.items()},
    }
json.dump(doc, sys.stdout)

# Reads a CSV file as an independent reader takes it (Python's csv module,
# RFC 4180 quoting, strict) and prints its rows as one JSON array.  Each
# byte of the file is taken as the Latin-1 character of that code.
#   python3 read_csv.py FILE
import csv
import json
import sys

with open(sys.argv[1], newline="", encoding="latin-1") as f:
    print(json.dumps(list(csv.reader(f, strict=True))))

#!/bin/sh
# Runs GDL ($SEISIO_REAL_GDL, else gdl from the PATH) with a file size limit
# of 100 KiB and SIGXFSZ ignored, so that a write past the limit fails as on
# a full disk instead of killing GDL.  run_gdl.cmake starts it as its GDL.
trap '' XFSZ
ulimit -f 100
exec "${SEISIO_REAL_GDL:-gdl}" "$@"

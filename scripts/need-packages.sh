#!/usr/bin/env bash
# Installs the Debian packages named as arguments that are not installed yet,
# in one line of output: what it installs, where apt's output goes, and the
# result.  apt's output is kept in out/logs/need-packages.log (appended); when
# the install fails its last lines are shown.  A package of another
# architecture (wine32:i386) adds that architecture to dpkg first.  The
# package lists are refreshed once, before the first install.
set -euo pipefail
missing=()
for p in "$@"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

SUDO=""
[ "$(id -u)" -ne 0 ] && SUDO="sudo"
log_dir="$(cd "$(dirname "$0")/.." && pwd)/out/logs"
mkdir -p "$log_dir"
log="$log_dir/need-packages.log"
start=$(date +%s)
echo "installing ${missing[*]} (apt's output: $log)"
{ echo "==== $(date -u '+%Y-%m-%d %H:%M:%S') installing ${missing[*]}"; } >>"$log"

# apt waits for a dpkg lock held by another install instead of failing.
apt=(env DEBIAN_FRONTEND=noninteractive apt-get -o DPkg::Lock::Timeout=600 -y --no-install-recommends)
run() {  # run WHAT COMMAND...
  local what=$1
  shift
  if ! $SUDO "$@" >>"$log" 2>&1 </dev/null; then
    echo "need-packages: $what failed; the end of $log:" >&2
    tail -n 25 "$log" >&2
    exit 1
  fi
}
for p in "${missing[@]}"; do
  if [[ "$p" == *:* ]]; then
    arch="${p##*:}"
    if [ "$arch" != "$(dpkg --print-architecture)" ] && ! dpkg --print-foreign-architectures | grep -qx "$arch"; then
      run "dpkg --add-architecture $arch" dpkg --add-architecture "$arch"
    fi
  fi
done
run "apt-get update" "${apt[@]}" update
run "apt-get install" "${apt[@]}" install "${missing[@]}"
echo "installed ${missing[*]} in $(( $(date +%s) - start )) s"

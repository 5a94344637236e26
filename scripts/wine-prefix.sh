# Sourced by the stages that run Windows programs under wine:
#   source scripts/wine-prefix.sh
#   wine_start          a wine prefix of its own in a fresh temporary folder,
#                       its server started and the prefix booted
#   wine_stop           stops the server and removes the prefix (call it from
#                       the stage's EXIT trap)
# With its own server, started before the programs and stopped after them,
# no wine process outlives the stage or holds a caller's output open.
wine_tmp=""
wine_start() {
  wine_tmp=$(mktemp -d)
  export WINEPREFIX="$wine_tmp/prefix" WINEDEBUG=-all WINEDLLOVERRIDES="mscoree=;mshtml="
  unset DISPLAY WAYLAND_DISPLAY
  # wine turns Windows file names into Unix ones in the charset of the Unix
  # locale: with no locale set (as under some CI runners) that is ASCII, and
  # a file name outside ASCII cannot even be created.
  export LC_ALL=C.UTF-8
  mkdir -p "$WINEPREFIX"
  wineserver -p </dev/null >/dev/null 2>&1
  wineboot -i </dev/null >"$wine_tmp/wineboot.log" 2>&1 || { cat "$wine_tmp/wineboot.log"; return 1; }
}
wine_stop() {
  [ -n "$wine_tmp" ] || return 0
  wineserver -k >/dev/null 2>&1 || true
  wineserver -w >/dev/null 2>&1 || true
  rm -rf "$wine_tmp"
  wine_tmp=""
}

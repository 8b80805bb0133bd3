#!/usr/bin/env bash
# Runs one Windows program of the build under Wine on a screen of another size (used by CTest for
# the layout tests): a private Xvfb of that size whose work area leaves a task bar's height free
# at the bottom, and a copy of the test prefix with a wineserver of its own, since one wineserver
# holds the screen of one display.
# Usage: wine-run-screen.sh <width>x<height> <program> [arguments]
set -uo pipefail
size="$1"
shift
root=$(cd "$(dirname "$0")/.." && pwd)
base="${PINDREL_WINEPREFIX:?PINDREL_WINEPREFIX is not set}"
copy="$base-$size"
taskbar=60 # a task bar at 150 %

source "$root/scripts/wine-env.sh"
finish() {
  pindrel_cleanup
  rm -rf "$copy"
}
trap finish EXIT
# The work area is a property of the root window, which Xvfb would drop whenever its last client
# leaves; Wine reads it when its desktop starts.
pindrel_start_xvfb "$size" -noreset || exit 1
xprop -root -f _NET_WORKAREA 32c -set _NET_WORKAREA "0, 0, ${size%x*}, $((${size#*x} - taskbar))" || exit 1
rm -rf "$copy"
cp -a "$base" "$copy" || exit 1
pindrel_prepare_prefix "$copy" throwaway
wine "$@"

#!/usr/bin/env bash
# Makes docs/window.png: the Velmaro window as it starts, shown on a virtual
# X display (Xvfb) and grabbed from it; then docs/board-view.png: the board
# view with its legend, DEMO dropped on the window and previewed turned by
# 90 degrees about its own centre, driven with xdotool, and
# docs/window-board.png: that whole window, the board named above the memo.
#
#   scripts/generators/screenshot.sh [BUILD_DIR]
#
# BUILD_DIR defaults to build in the source tree; velmaro is built there when
# it is missing. Xvfb and ImageMagick are installed with apt-get when they
# are missing and the script runs as root. There is no window manager on the
# virtual display, so the picture shows the window without a title bar.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=${1:-$root/build}
out=$root/docs/window.png
view_out=$root/docs/board-view.png
window_board_out=$root/docs/window-board.png
velmaro=$build/app/velmaro
# A convert stand-in may come first on PATH: ImageMagick's by its full path.
convert=/usr/bin/convert

if ! command -v Xvfb >/dev/null || ! command -v import >/dev/null || [ ! -x $convert ] ||
  ! command -v xdotool >/dev/null; then
  if [ "$(id -u)" -ne 0 ]; then
    echo "screenshot.sh: needs Xvfb, ImageMagick and xdotool (apt-get install xvfb imagemagick xdotool)" >&2
    exit 2
  fi
  DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends \
    xvfb xauth imagemagick xdotool >/dev/null
fi
if [ ! -x "$velmaro" ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" >/dev/null
  cmake --build "$build" -j2 --target velmaro >/dev/null
fi

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT

. "$root/scripts/lib/xvfb.sh"
start_xvfb 1400x900

mkdir -m 700 "$work/runtime"
XDG_RUNTIME_DIR=$work/runtime QT_QPA_PLATFORM=xcb "$velmaro" >"$work/velmaro.log" 2>&1 &
app_pid=$!

# The window's client area: its stored place and size, with no frame around
# it on a display without a window manager. Grabbed once it has been drawn
# (the empty display is a single colour).
geometry=696x510+192+114
for _ in $(seq 100); do
  sleep 0.2
  import -display "$DISPLAY" -window root "$work/screen.png" 2>/dev/null || continue
  $convert "$work/screen.png" -crop "$geometry" +repage "$work/window.png"
  colours=$($convert "$work/window.png" -format %k info:)
  if [ "$colours" -gt 8 ]; then
    sleep 0.5 # let the last paint land, then take the picture
    import -display "$DISPLAY" -window root "$work/screen.png"
    mkdir -p "$(dirname "$out")"
    $convert "$work/screen.png" -crop "$geometry" +repage -strip "$out"
    echo "screenshot.sh: wrote $out"
    break
  fi
done
[ -f "$out" ] && [ "$out" -nt "$work/display" ] || {
  echo "screenshot.sh: the window did not appear" >&2
  cat "$work/velmaro.log" >&2
  exit 1
}
kill "$app_pid"
wait "$app_pid" 2>/dev/null || true

# The board view: DEMO as the dropped board, "Show board" checked, the angle
# typed, "Board centre" pressed; the view stands at (656, 8) of the window.
XDG_RUNTIME_DIR=$work/runtime XDG_CONFIG_HOME=$work/config QT_QPA_PLATFORM=xcb \
  "$velmaro" "$root/tests/boards/kicad_DEMO.PCB" >"$work/velmaro.log" 2>&1 &
app_pid=$!
window=$(timeout 20 xdotool search --sync --onlyvisible --name "Protel Autotrax Velmaro" | head -n 1)
xdotool windowfocus --sync "$window"
xdotool mousemove --window "$window" 56 392 click 1   # Show board
xdotool mousemove --window "$window" 70 266 click 1   # Angle in degrees
xdotool key ctrl+a type 90
xdotool mousemove --window "$window" 200 366 click 1  # Board centre
xdotool mousemove --window "$window" 0 0
sleep 3 # the preview is worked out and drawn
import -display "$DISPLAY" -window root "$work/screen.png"
$convert "$work/screen.png" -crop 448x448+848+122 +repage -strip "$view_out"
echo "screenshot.sh: wrote $view_out"
# The window widened by the view: 696 + 448 + 16 pixels.
$convert "$work/screen.png" -crop 1160x510+192+114 +repage -strip "$window_board_out"
echo "screenshot.sh: wrote $window_board_out"

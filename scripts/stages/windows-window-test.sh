#!/usr/bin/env bash
# Drives velmaro.exe under wine as a person would, with real input events on
# a virtual X display (Xvfb) sent by xdotool: types the five fields, presses
# "Rotate", types the file names into the real common dialogs and waits for
# the box that says "done". The output and the memo (copied to the
# clipboard with Ctrl+A, Ctrl+C) must be those of the native velmaro-cli
# byte for byte; the box is titled "Velmaro". Then the same flow with an
# input that does not exist must show the error box and write nothing. Last,
# velmaro.exe started with a board names it in its title and, once "Show
# board" is ticked, previews it without a key typed. Wine's message boxes
# give their text to no outside tool: the boxes' texts are checked by the
# window's tests under wine (tests/app_win32). On the way, the window as it starts is
# grabbed into SCREENSHOT (WINDOWS_BUILD/window.png by default;
# docs/windows-window.png is made so).
#
#   scripts/stages/windows-window-test.sh WINDOWS_BUILD NATIVE_BUILD [SCREENSHOT]
#
# Run by scripts/stages/windows-test.sh, with its wine prefix, server and display.
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
windows=$1
native=$2
velmaro=$windows/app/velmaro.exe
cli=$native/cli/velmaro-cli
board=$root/tests/boards/kicad_DEMO.PCB
screenshot=${3:-$windows/window.png}
convert=/usr/bin/convert

work=$(mktemp -d)
xvfb_pid=
app_pid=
cleanup() {
  [ -n "$app_pid" ] && kill "$app_pid" 2>/dev/null || true
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null || true
  rm -rf "$work"
}
trap cleanup EXIT
trap 'echo "windows-window-test.sh: line $LINENO failed" >&2' ERR
fail() {
  echo "windows-window-test.sh: $*" >&2
  import -window root "$windows/window-failure.png" 2>/dev/null &&
    echo "windows-window-test.sh: the screen at that moment: $windows/window-failure.png" >&2
  exit 1
}

# The caller's display (windows-test.sh runs the wine server on one of its
# own), else an Xvfb of this script's.
if [ -z "${DISPLAY:-}" ]; then
  . "$root/scripts/lib/xvfb.sh"
  start_xvfb 1400x900 || fail "Xvfb did not start"
fi

# The path of a Linux file as the window's dialogs take it: wine's drive Z:
# is the root.
windows_path() { echo "Z:${1//\//\\}"; }
# The one visible window whose whole name matches $1, waited for. The
# dialogs keep the platform's titles: the save dialog is "Save As" on
# Windows and "Save" in wine.
# A search can fail while windows come and go (X's BadWindow): it is asked
# again until the window is there, for at most 30 s.
find_window() {
  local found
  for _ in $(seq 150); do
    found=$(xdotool search --onlyvisible --name "^$1\$" 2>/dev/null | head -n 1 || true)
    [ -n "$found" ] && break
    sleep 0.2
  done
  echo "$found"
}
focus() { xdotool windowfocus --sync "$1"; }
# What KEYS copy to the clipboard, once wine has handed it to X.
copy() {  # KEYS...
  printf '' | xclip -selection clipboard -i
  xdotool key "$@"
  for _ in $(seq 50); do
    [ -n "$(xclip -o -selection clipboard 2>/dev/null)" ] && break
    sleep 0.1
  done
  { xclip -o -selection clipboard 2>/dev/null || true; } | tr -d '\r'
}

cp "$board" "$work/board.pcb"
"$root/scripts/lib/wine-run" "$velmaro" >"$work/velmaro.log" 2>&1 &
app_pid=$!
window=$(find_window "Protel Autotrax Velmaro")
[ -n "$window" ] || fail "the window did not appear: $(cat "$work/velmaro.log")"

# Waits until $window has been drawn: more than a few colours in it.
drawn() {
  for _ in $(seq 50); do
    import -window "$window" "$work/window.png" 2>/dev/null &&
      [ "$($convert "$work/window.png" -format %k info:)" -gt 8 ] && break
    sleep 0.2
  done
  sleep 0.5
}

# The window as it starts, once it has been drawn.
drawn
import -window "$window" "$work/window.png"
mkdir -p "$(dirname "$screenshot")"
$convert "$work/window.png" -strip "$screenshot"

# The memo comes first in the tab order; each Tab on selects the whole text
# of the field it reaches, which the typing then replaces.
focus "$window"
xdotool mousemove --window "$window" 400 200 click 1
for value in 100 -50 30 1000 1500; do
  xdotool key Tab
  xdotool type --delay 20 -- "$value"
done
xdotool key Tab Tab space # past "Clear" to "Rotate"

open=$(find_window "Open")
[ -n "$open" ] || fail "no open dialog"
focus "$open"
xdotool type --delay 10 "$(windows_path "$work/board.pcb")"
xdotool key Return
save=$(find_window "Save( As)?")
[ -n "$save" ] || fail "no save dialog"
focus "$save"
xdotool type --delay 10 "$(windows_path "$work/turned.pcb")"
xdotool key Return
done_box=$(find_window "Velmaro")
[ -n "$done_box" ] || fail "no \"done\""
# The search ignores case; the title must not.
[ "$(xdotool getwindowname "$done_box")" = Velmaro ] ||
  fail "the box is titled \"$(xdotool getwindowname "$done_box")\", not \"Velmaro\""
focus "$done_box"
[ -f "$work/turned.pcb" ] || fail "\"done\" came before the output"
xdotool key Return

focus "$window"
xdotool mousemove --window "$window" 400 200 click 1
copy ctrl+a ctrl+c >"$work/memo.txt"

"$cli" --x-offset=100 --y-offset=-50 --angle=30 --center-x=1000 --center-y=1500 \
  "$work/board.pcb" "$work/cli.pcb" >"$work/cli.log" 2>"$work/cli.err"
cmp -s "$work/turned.pcb" "$work/cli.pcb" || fail "the output differs from velmaro-cli's"
{ echo "Memo1"; cat "$work/cli.log"; } | tr -d '\r' >"$work/expected.txt"
cmp -s <(sed -e '$a\' "$work/memo.txt") "$work/expected.txt" ||
  fail "the memo differs from velmaro-cli's log: $(diff "$work/memo.txt" "$work/expected.txt" | head -n 5)"
echo "windows-window-test.sh: typed fields, both dialogs and \"done\": output and memo as velmaro-cli's"

# A missing input: the error box names it, nothing is written.
focus "$window"
xdotool mousemove --window "$window" 400 200 click 1
xdotool key Tab Tab Tab Tab Tab Tab Tab space
open=$(find_window "Open")
[ -n "$open" ] || fail "no open dialog the second time"
focus "$open"
xdotool key ctrl+a
xdotool type --delay 10 "$(windows_path "$work/missing.pcb")"
xdotool key Return
save=$(find_window "Save( As)?")
[ -n "$save" ] || fail "no save dialog the second time"
focus "$save"
xdotool key ctrl+a
xdotool type --delay 10 "$(windows_path "$work/never.pcb")"
xdotool key Return
error_box=$(find_window "Velmaro")
[ -n "$error_box" ] || fail "no error box"
focus "$error_box"
xdotool key Return
[ ! -e "$work/never.pcb" ] || fail "a failed run wrote its output"
ls -A "$work" | grep -q '^\.velmaro-' && fail "a temporary file was left behind"
echo "windows-window-test.sh: a missing input shows the error box and writes nothing"

focus "$window"
xdotool key alt+F4
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "the window did not close"
app_pid=

# A board on the command line: its name in the title, and its preview as
# soon as "Show board" is ticked (the preview's yellow mark in the window).
"$root/scripts/lib/wine-run" "$velmaro" "$(windows_path "$work/board.pcb")" >"$work/velmaro.log" 2>&1 &
app_pid=$!
window=$(find_window "board\.pcb - Protel Autotrax Velmaro")
[ -n "$window" ] || fail "no window titled with the board's name: $(cat "$work/velmaro.log")"
[ "$(xdotool getwindowname "$window")" = "board.pcb - Protel Autotrax Velmaro" ] ||
  fail "the window is titled \"$(xdotool getwindowname "$window")\""
# The click must reach the memo: a window still reading its board when the
# click comes leaves the focus where it starts, and the Tabs then end one
# control further on. So the window is first seen drawn.
drawn
focus "$window"
xdotool mousemove --window "$window" 400 200 click 1
xdotool key Tab Tab Tab Tab Tab Tab Tab Tab Tab space # past "Whole board" to "Show board"
previewed=
# The whole screen is looked at, not the window: the window widens for the
# view, and a window's grab can fail while it changes.
for _ in $(seq 150); do
  import -window root "$work/shown.png" 2>/dev/null &&
    $convert "$work/shown.png" -unique-colors txt:- 2>/dev/null | grep -qi '#E0B000' &&
    previewed=yes && break
  sleep 0.2
done
[ -n "$previewed" ] || fail "no preview after \"Show board\""
focus "$window"
xdotool key alt+F4
for _ in $(seq 50); do
  kill -0 "$app_pid" 2>/dev/null || break
  sleep 0.2
done
kill -0 "$app_pid" 2>/dev/null && fail "the window with the board did not close"
app_pid=
echo "windows-window-test.sh: a board given names the window and shows at once with \"Show board\""
echo "windows-window-test.sh: wrote $screenshot"

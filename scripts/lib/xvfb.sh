# An X display of a script's own: Xvfb picks a free display number and
# tells it on a descriptor, so that scripts running side by side never
# meet. Sourced:
#
#   . "$root/scripts/lib/xvfb.sh"
#   start_xvfb 1280x1024    # exports DISPLAY; the server's pid is $xvfb_pid
#
# The caller stops the server (kill "$xvfb_pid"), usually in its EXIT trap.
xvfb_pid=
start_xvfb() {  # WIDTHxHEIGHT
  local display_file
  display_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${1}x24" -nolisten tcp 3>"$display_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do
    [ -s "$display_file" ] && break
    sleep 0.1
  done
  if [ ! -s "$display_file" ]; then
    rm -f "$display_file"
    echo "$(basename "$0"): Xvfb did not start" >&2
    return 1
  fi
  DISPLAY=:$(head -n 1 "$display_file")
  export DISPLAY
  rm -f "$display_file"
}

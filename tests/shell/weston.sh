# shellcheck shell=bash
# weston as a receiver's Wayland session, for scripts that source x11.sh:
# its X11 backend draws (with pixman) into one window of the private X
# server, the compositor's screen, and real X input on that window reaches
# the compositor's clients; with --xwayland it also runs an X server of its
# own (Xwayland) for X11 programs.
#
#   x11_start 1400x1100x24
#   weston_start "$work/weston.log" 1300 1000 --xwayland
#   DISPLAY=$weston_xdisplay program &                # an X11 program under Xwayland
#   XDG_RUNTIME_DIR=$weston_runtime WAYLAND_DISPLAY=$weston_socket program &
#   weston_point 100 200; xdotool click 1             # a click at (100, 200) of the screen
#   x11_screenshot shot.png "$weston_screen"
#   weston_stop                                       # from the script's EXIT trap, before x11_stop

weston_pid=
weston_runtime=
weston_screen=
weston_xdisplay=
weston_socket=pzm-wayland

# weston_start LOG WIDTH HEIGHT [--xwayland]: sets weston_screen (the X
# window showing the compositor's screen), weston_runtime (its
# XDG_RUNTIME_DIR) and, with --xwayland, weston_xdisplay (":N").
weston_start() {
  local log=$1 width=$2 height=$3 xwayland=${4:-} deadline x y ready=
  # Short: the compositor's socket path must fit a socket address.
  weston_runtime=$(mktemp -d "${TMPDIR:-/tmp}/pzm-wl.XXXXXX")
  chmod 700 "$weston_runtime"
  # There before weston: its output is read while the shell starts it.
  : >"$log"
  XDG_RUNTIME_DIR=$weston_runtime weston --backend=x11-backend.so --use-pixman --width="$width" \
    --height="$height" --socket="$weston_socket" --idle-time=0 --shell=desktop-shell.so ${xwayland:+"$xwayland"} >"$log" 2>&1 &
  weston_pid=$!
  deadline=$((SECONDS + 60))
  while [ "$SECONDS" -lt "$deadline" ]; do
    weston_screen=$(sed -n 's/.*x11 output .*window id \([0-9]*\).*/\1/p' "$log" | head -n 1)
    weston_xdisplay=$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$log" | head -n 1)
    if [ -n "$weston_screen" ] && [ -S "$weston_runtime/$weston_socket" ] &&
      { [ -z "$xwayland" ] || [ -n "$weston_xdisplay" ]; }; then
      ready=1
      break
    fi
    kill -0 "$weston_pid" 2>/dev/null || { cat "$log" >&2; x11_fail "weston did not start"; return 1; }
    sleep 0.1
  done
  [ -n "$ready" ] || { cat "$log" >&2; x11_fail "weston shows no screen after 60 s"; return 1; }
  # The backend takes the pointer's place only when the pointer enters its
  # window, and follows the pointer's moves after that: it enters here, from
  # a point of the X screen beside the window, and waits in the screen's
  # bottom right corner, away from the panel and the windows' places.
  read -r x y _ _ <<<"$(x11_geometry "$weston_screen")" || return 1
  if [ "$x" -gt 0 ]; then xdotool mousemove --sync $((x - 1)) "$y"; else xdotool mousemove --sync "$x" $((y - 1)); fi
  weston_point $((width - 1)) $((height - 1))
}

# weston_point X Y: the pointer to a point of the compositor's screen.
weston_point() {
  xdotool mousemove --window "$weston_screen" --sync "$1" "$2"
}

weston_stop() {
  if [ -n "$weston_pid" ]; then
    kill "$weston_pid" 2>/dev/null || true
    wait "$weston_pid" 2>/dev/null || true
  fi
  weston_pid=
  if [ -n "$weston_runtime" ]; then rm -rf "$weston_runtime"; fi
  weston_runtime=
}

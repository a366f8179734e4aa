# shellcheck shell=bash
# A small library for driving a real X program from outside, as a user does:
# a private X server with a window manager, real input events (xdotool),
# window lookups (xdotool, xwininfo) and screenshots (ImageMagick).
#
#   source tests/shell/x11.sh
#   x11_start                       # Xvfb on a free display and openbox; DISPLAY is set
#   "$gift" & pid=$!
#   main=$(x11_wait_window 'Pazzelmoor Gift' 20)
#   x11_key "$main" Return
#   x11_drag "$main" 100 120 300 200
#   x11_screenshot shot.png "$main"
#
# Coordinates are pixels inside a window's client area (without the frame).
# Every waiting function takes a time-out in seconds of the wall clock (a
# loaded machine makes each look slow: a count of looks would stretch) and
# fails (status 1, a message on standard error) when it runs out. x11_start installs an EXIT
# trap that stops the servers; a script with its own EXIT trap calls x11_stop
# from it. Needs Xvfb, openbox, xdotool, x11-utils and imagemagick
# (tools/setup.sh installs them).

X11_SCREEN=${X11_SCREEN:-1024x768x24}
X11_XVFB_PID=
X11_WM_PID=
X11_DIR=

x11_fail() {
  echo "x11: $*" >&2
  return 1
}

# x11_start [WxHxDEPTH]: a new X server on a free display number, with
# openbox managing its windows.
x11_start() {
  local screen=${1:-$X11_SCREEN}
  X11_DIR=$(mktemp -d "${TMPDIR:-/tmp}/x11.XXXXXX")
  trap x11_stop EXIT
  # Xvfb picks the display number itself and writes it to the descriptor.
  exec {X11_FD}>"$X11_DIR/display"
  Xvfb -displayfd "$X11_FD" -screen 0 "$screen" -nolisten tcp -noreset >"$X11_DIR/xvfb.log" 2>&1 &
  X11_XVFB_PID=$!
  exec {X11_FD}>&-
  x11_wait_until 30 "Xvfb's display number" --pid "$X11_XVFB_PID" test -s "$X11_DIR/display" ||
    { cat "$X11_DIR/xvfb.log" >&2; return 1; }
  DISPLAY=":$(tr -d '\n' <"$X11_DIR/display")"
  export DISPLAY
  # The shell's own platform, not the offscreen one a headless run may set.
  unset QT_QPA_PLATFORM
  # Without a session bus, the accessibility bridge and SDL would each fork
  # from a thread to try launching one (dbus-launch): an address that fails at
  # once keeps test players from forking while their other threads run.
  export DBUS_SESSION_BUS_ADDRESS=${DBUS_SESSION_BUS_ADDRESS:-unix:path=/nonexistent/pzm-no-session-bus}
  openbox --sm-disable >"$X11_DIR/openbox.log" 2>&1 &
  X11_WM_PID=$!
  # The window manager is ready once it has announced itself on the root window.
  x11_wait_until 30 "openbox to announce itself" --pid "$X11_WM_PID" x11_wm_announced ||
    { cat "$X11_DIR/openbox.log" >&2; return 1; }
}

x11_stop() {
  local pid
  for pid in $X11_WM_PID $X11_XVFB_PID; do
    kill "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
  done
  X11_WM_PID=
  X11_XVFB_PID=
  if [ -n "$X11_DIR" ]; then rm -rf "$X11_DIR"; fi
  X11_DIR=
}

# x11_kind WID: "modal" (a modal dialog), "dialog" (another dialog or a
# window kept above its owner), "main" (a top-level window of its own) or
# "gone" (destroyed since it was found: a program's start-up window can be).
x11_kind() {
  local props
  props=$(xprop -id "$1" _NET_WM_STATE WM_TRANSIENT_FOR 2>/dev/null) || { echo gone; return 0; }
  case "$props" in
    *_NET_WM_STATE_MODAL*) echo modal ;;
    *"WM_TRANSIENT_FOR(WINDOW)"*) echo dialog ;;
    *) echo main ;;
  esac
}

# x11_windows TITLE [KIND]: the ids of the visible windows whose title is
# exactly TITLE (and of that kind: main, dialog, modal; default any), one a
# line, oldest first.
x11_windows() {
  local re id
  # shellcheck disable=SC2016 # the characters a regular expression gives a meaning
  re=$(printf '%s' "$1" | sed 's/[][\.*^$()+?{}|]/\\&/g')
  for id in $(xdotool search --onlyvisible --name "^${re}\$" 2>/dev/null); do
    [ "${2:-any}" = any ] || [ "$(x11_kind "$id")" = "$2" ] && echo "$id"
  done
  return 0
}

# x11_wait_until SECONDS WHAT [--pid PID] COMMAND...: runs COMMAND every
# 0.05 s until it succeeds, passing on its output; fails, saying it waited
# for WHAT, when SECONDS run out, or at once when process PID ends first.
x11_wait_until() {
  local seconds=$1 what=$2 pid='' deadline
  shift 2
  if [ "${1:-}" = --pid ]; then
    pid=$2
    shift 2
  fi
  deadline=$((SECONDS + seconds))
  until "$@"; do
    [ -z "$pid" ] || kill -0 "$pid" 2>/dev/null || { x11_fail "process $pid ended while waiting for $what"; return 1; }
    [ "$SECONDS" -lt "$deadline" ] || { x11_fail "waited ${seconds}s for $what"; return 1; }
    sleep 0.05
  done
}

x11_wm_announced() { xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null | grep -q 'window id'; }

# x11_first_window TITLE KIND: the oldest of x11_windows, or false.
x11_first_window() {
  local id
  id=$(x11_windows "$1" "$2" | head -n 1)
  [ -n "$id" ] && echo "$id"
}

# x11_wait_window TITLE [SECONDS] [KIND] [PID]: waits until a visible window
# is titled TITLE (and is of that kind) and prints its id; with PID, fails at
# once when that process ends first.
x11_wait_window() {
  local title=$1 seconds=${2:-20} kind=${3:-any}
  x11_wait_until "$seconds" "a $kind window '$title'" ${4:+--pid "$4"} x11_first_window "$title" "$kind"
}

x11_hidden() { ! xwininfo -id "$1" 2>/dev/null | grep -q 'Map State: IsViewable'; }

# x11_wait_gone WID [SECONDS]: waits until the window is no longer shown.
x11_wait_gone() {
  x11_wait_until "${2:-20}" "window $1 to go" x11_hidden "$1"
}

# x11_geometry WID: "X Y WIDTH HEIGHT" of the client area, X and Y on the screen.
x11_geometry() {
  xwininfo -id "$1" 2>/dev/null | awk '
    /Absolute upper-left X:/ { x = $NF }
    /Absolute upper-left Y:/ { y = $NF }
    /^ *Width:/ { w = $NF }
    /^ *Height:/ { h = $NF }
    END { if (w == "") exit 1; print x, y, w, h }'
}

# x11_place WID W H [SECONDS]: moves the window to the screen's top-left at
# that client size and checks that it holds, again until SECONDS (default 20)
# run out (a size set before the program has placed the window itself is lost
# to its own placement).
x11_place() {
  local _ w='' h='' deadline=$((SECONDS + ${4:-20}))
  while :; do
    xdotool windowmove "$1" 0 0 windowsize "$1" "$2" "$3" >/dev/null 2>&1 || true
    sleep 0.1
    read -r _ _ w h <<<"$(x11_geometry "$1")" || x11_fail "window $1 is gone" || return 1
    [ "$w" = "$2" ] && [ "$h" = "$3" ] && return 0
    [ "$SECONDS" -lt "$deadline" ] || break
  done
  x11_fail "window $1 stays ${w} x ${h}, not ${2} x ${3} after ${4:-20}s"
}

# x11_activate WID: gives the window the input focus (and raises it).
x11_activate() {
  timeout 30 xdotool windowactivate --sync "$1" >/dev/null 2>&1 || timeout 30 xdotool windowfocus --sync "$1" ||
    x11_fail "window $1 did not take the focus within 30s"
}

# x11_key WID KEY...: key presses (xdotool names: Return, Escape, ctrl+q) to
# the window, which gets the focus first.
x11_key() {
  local wid=$1
  shift
  x11_activate "$wid"
  xdotool key --delay 50 "$@"
}

# x11_close WID: asks the window to close, as its title bar's close button
# does (openbox's Alt+F4).
x11_close() {
  x11_key "$1" alt+F4
}

# x11_move WID X Y: the pointer to a point of the window.
x11_move() {
  xdotool mousemove --window "$1" --sync "$2" "$3"
}

# x11_click WID X Y [BUTTON]: a click (button 1 left, 3 right) at a point of the window.
x11_click() {
  x11_move "$1" "$2" "$3"
  sleep 0.05
  xdotool click "${4:-1}"
}

# x11_drag WID X1 Y1 X2 Y2 [STEPS]: a drag with the left button from (X1, Y1)
# to (X2, Y2) in STEPS moves (default 12). The button goes down one pixel left
# of (X1, Y1) and the first motion event comes at (X1, Y1), so that what the
# program takes hold of at the first motion moves by exactly (X2-X1, Y2-Y1).
# A pause after that first motion keeps a busy program from merging it with
# the next ones (toolkits compress queued motion events).
x11_drag() {
  local wid=$1 x1=$2 y1=$3 x2=$4 y2=$5 steps=${6:-12} i
  x11_move "$wid" $((x1 - 1)) "$y1"
  sleep 0.05
  xdotool mousedown 1
  sleep 0.05
  for i in $(seq 0 "$steps"); do
    x11_move "$wid" $((x1 + (x2 - x1) * i / steps)) $((y1 + (y2 - y1) * i / steps))
    if [ "$i" -eq 0 ]; then sleep 0.3; else sleep 0.02; fi
  done
  sleep 0.05
  xdotool mouseup 1
  sleep 0.05
}

# x11_screenshot FILE [WID]: the screen, or the client area of one window, as PNG.
x11_screenshot() {
  local file=$1 wid=${2:-root}
  import -silent -window "$wid" "png:$file" 2>/dev/null || x11_fail "screenshot of $wid failed"
}

# x11_wait_still FILE WID [SECONDS] [GAP]: screenshots of the window GAP
# seconds apart (default 0.5) until two in a row are the same; the last one
# is left in FILE.
x11_wait_still() {
  local file=$1 wid=$2 seconds=${3:-20} gap=${4:-0.5} start=$SECONDS
  x11_screenshot "$file" "$wid" || return 1
  while [ $((SECONDS - start)) -le "$seconds" ]; do
    sleep "$gap"
    x11_screenshot "$file.next" "$wid" || return 1
    if ! x11_differ "$file" "$file.next"; then
      rm -f "$file.next"
      return 0
    fi
    mv "$file.next" "$file"
  done
  x11_fail "window $wid still changing after ${seconds}s"
}

# x11_wait_change FILE WID REFERENCE [WxH+X+Y] [SECONDS]: screenshots of the
# window until it (or that part of it) differs from the REFERENCE image; the
# changed one is left in FILE.
x11_wait_change() {
  local file=$1 wid=$2 reference=$3 part=${4:-} seconds=${5:-20} start=$SECONDS
  while [ $((SECONDS - start)) -le "$seconds" ]; do
    x11_screenshot "$file" "$wid" || return 1
    x11_differ "$reference" "$file" "$part" && return 0
    sleep 0.1
  done
  x11_fail "window $wid unchanged after ${seconds}s"
}

# x11_crop FILE X Y WIDTH HEIGHT OUT: that part of an image as its own PNG.
x11_crop() {
  convert "$1" -crop "${4}x${5}+${2}+${3}" +repage "png:$6"
}

# x11_pixel FILE X Y: the colour at that point of an image, as rrggbb.
x11_pixel() {
  convert "$1" -crop "1x1+$2+$3" +repage -depth 8 -format '%[hex:u.p{0,0}]' info:- 2>/dev/null |
    cut -c1-6 | tr 'A-F' 'a-f'
}

# x11_box FILE RRGGBB: "X Y WIDTH HEIGHT", the smallest box holding every
# pixel of exactly that colour, or nothing when there is none.
x11_box() {
  local box
  box=$(convert "$1" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" -bordercolor black -border 1 \
    -format '%@' info:- 2>/dev/null)
  # WxH+X+Y, shifted back by the border; a picture with no such pixel trims to nothing.
  [[ "$box" =~ ^([0-9]+)x([0-9]+)\+([0-9]+)\+([0-9]+)$ ]] || return 0
  [ "${BASH_REMATCH[1]}" -gt 0 ] && [ "$(x11_count "$1" "$2")" -gt 0 ] || return 0
  echo "$((BASH_REMATCH[3] - 1)) $((BASH_REMATCH[4] - 1)) ${BASH_REMATCH[1]} ${BASH_REMATCH[2]}"
}

# x11_count FILE RRGGBB [WxH+X+Y]: how many pixels (of the part) have exactly that colour.
x11_count() {
  local crop=()
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  # The precision keeps counts of a million and more out of exponent notation.
  convert "$1" "${crop[@]}" -alpha off -fill black +opaque "#$2" -fill white -opaque "#$2" -colorspace gray \
    -precision 15 -format '%[fx:int(mean*w*h+0.5)]' info:- 2>/dev/null
}

# x11_differ FILE1 FILE2 [WxH+X+Y]: true when the two images (or that part of
# them) differ in at least one pixel.
x11_differ() {
  local crop=() n
  [ -n "${3:-}" ] && crop=(-crop "$3" +repage)
  n=$(convert "$1" "$2" "${crop[@]}" -alpha off -metric AE -compare -format '%[distortion]' info:- 2>/dev/null) || true
  # No count is no answer (a file missing, sizes that differ): the test ends
  # rather than taking it for "the same".
  [[ "$n" =~ ^[0-9][0-9.e+]*$ ]] || { echo "x11: cannot compare $1 with $2${3:+ in $3}" >&2; exit 1; }
  [ "$n" != 0 ]
}

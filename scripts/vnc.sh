# A display of its own for the terminal where there is none: TigerVNC's X server (Xtigervnc) at the
# handheld's size, 240 x 340, that a VNC viewer shows. It asks for the password kept in DIR/passwd
# (made on first use, mode 600) and listens on loopback only, unless MVPDA_VNC_LISTEN names an
# address to listen on (0.0.0.0: every interface). The port is 5900 + the display's number, or
# MVPDA_VNC_PORT. Sourced by run.sh:
#   mvpda_vnc_start DIR   starts it; sets DISPLAY, mvpda_vnc_pid and mvpda_vnc_port
#   mvpda_vnc_stop        ends it

mvpda_vnc_pid=""
mvpda_vnc_port=""

# The first display number whose X socket, lock and VNC port are all free.
mvpda_vnc_free_display() {
  local n
  for n in $(seq 1 99); do
    [ -e "/tmp/.X11-unix/X$n" ] || [ -e "/tmp/.X$n-lock" ] && continue
    [ -n "${MVPDA_VNC_PORT:-}" ] || ! mvpda_vnc_port_taken $((5900 + n)) || continue
    echo "$n"
    return 0
  done
  return 1
}

# Whether something accepts connections on port $1 of address $2 (default loopback).
mvpda_vnc_port_taken() {
  (exec 3<>"/dev/tcp/${2:-127.0.0.1}/$1") 2>/dev/null
}

# The password file; a new random password is made, and shown once, when there is none.
mvpda_vnc_password() {
  local file="$1"
  [ -s "$file" ] && return 0
  local password
  password="$(LC_ALL=C tr -dc 'A-Za-z0-9' </dev/urandom | head -c 8)"
  (umask 077 && printf '%s\n' "$password" | tigervncpasswd -f >"$file") || return 1
  chmod 600 "$file"
  echo "VNC password (kept in $file, shown only now): $password"
}

mvpda_vnc_start() {
  local dir="$1"
  mkdir -p "$dir" && chmod 700 "$dir" || return 1
  mvpda_vnc_password "$dir/passwd" || { echo "Cannot make the VNC password file $dir/passwd" >&2; return 1; }
  local display
  display="$(mvpda_vnc_free_display)" || { echo "No free X display number for VNC" >&2; return 1; }
  mvpda_vnc_port="${MVPDA_VNC_PORT:-$((5900 + display))}"
  local listen="${MVPDA_VNC_LISTEN:-127.0.0.1}"
  local where=(-localhost=1) reach=127.0.0.1
  case "$listen" in
    127.0.0.1 | localhost) ;;
    0.0.0.0 | all) where=(-localhost=0) ;;
    *) where=(-localhost=0 "-interface=$listen") reach="$listen" ;;
  esac
  Xtigervnc ":$display" -geometry 240x340 -depth 24 -rfbport "$mvpda_vnc_port" \
    -rfbauth "$dir/passwd" -SecurityTypes=VncAuth "${where[@]}" -nolisten tcp \
    -desktop mvPDA -AlwaysShared >"$dir/Xvnc.log" 2>&1 &
  mvpda_vnc_pid=$!
  local _
  for _ in $(seq 100); do
    [ -S "/tmp/.X11-unix/X$display" ] && mvpda_vnc_port_taken "$mvpda_vnc_port" "$reach" && break
    kill -0 "$mvpda_vnc_pid" 2>/dev/null || { cat "$dir/Xvnc.log" >&2; return 1; }
    sleep 0.1
  done
  export DISPLAY=":$display" QT_QPA_PLATFORM=xcb
  local host
  host="$(hostname -f 2>/dev/null || hostname)"
  local password="password file $dir/passwd (vncviewer -passwd takes it)"
  case "$listen" in
    127.0.0.1 | localhost)
      echo "No display: the terminal is on VNC at 127.0.0.1:$mvpda_vnc_port, $password." \
        "From another machine: ssh -L $mvpda_vnc_port:127.0.0.1:$mvpda_vnc_port $host, then a" \
        "viewer at 127.0.0.1:$mvpda_vnc_port. Ctrl+C ends it." ;;
    0.0.0.0 | all)
      echo "No display: the terminal is on VNC at $host:$mvpda_vnc_port on every interface," \
        "$password. Ctrl+C ends it." ;;
    *)
      echo "No display: the terminal is on VNC at $listen:$mvpda_vnc_port, $password." \
        "Ctrl+C ends it." ;;
  esac
}

mvpda_vnc_stop() {
  if [ -n "$mvpda_vnc_pid" ]; then
    kill "$mvpda_vnc_pid" 2>/dev/null && { wait "$mvpda_vnc_pid" 2>/dev/null || true; }
    mvpda_vnc_pid=""
  fi
  return 0
}

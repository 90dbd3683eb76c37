#!/usr/bin/env bash
# The VNC display run.sh gives the terminal where there is no display (scripts/vnc.sh): it makes
# its password file once (mode 600), listens on loopback only unless asked otherwise, offers no
# access without the password and refuses a wrong one, and is gone once stopped.
#   tests/scripts/check_vnc.sh
set -euo pipefail
source "$(cd "$(dirname "$0")/../.." && pwd)/scripts/vnc.sh"
work="$(mktemp -d)"
cleanup() {
  mvpda_vnc_stop
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check_vnc: $*" >&2
  exit 1
}
unset DISPLAY MVPDA_VNC_PORT MVPDA_VNC_LISTEN

# The addresses the port is listened on, one a line.
listening_on() {
  ss -Hltn "sport = :$1" | awk '{print $4}' | sed 's/:[0-9]*$//' | sort -u
}

# Speaks RFB 3.8 to the port up to the security result: prints the security types offered, then
# answers the VNC authentication challenge with a wrong response and prints the result (0: in).
rfb_with_wrong_password() {
  exec 3<>"/dev/tcp/127.0.0.1/$1"
  head -c 12 <&3 >/dev/null
  printf 'RFB 003.008\n' >&3
  local count
  count="$(head -c 1 <&3 | od -An -tu1 | tr -d ' ')"
  head -c "$count" <&3 | od -An -tu1 | xargs
  printf '\002' >&3
  head -c 16 <&3 >/dev/null
  head -c 16 /dev/zero >&3
  head -c 4 <&3 | od -An -tu4 --endian=big | tr -d ' '
  exec 3>&-
}

mvpda_vnc_start "$work/vnc" >"$work/first.txt" || fail "Xtigervnc did not start"
started="$(cat "$work/first.txt")"
mvpda_vnc_stop
mvpda_vnc_start "$work/vnc" >"$work/again.txt" || fail "Xtigervnc did not start again"
port="$mvpda_vnc_port"

[[ "$started" == *"VNC password (kept in $work/vnc/passwd, shown only now): "* ]] ||
  fail "no password shown on first use: $started"
grep -q "password" "$work/again.txt" && grep -q "shown only now" "$work/again.txt" &&
  fail "the password was made again: $(cat "$work/again.txt")"
[ "$(stat -c %a "$work/vnc/passwd")" = 600 ] || fail "the password file is not mode 600"
[ "$(stat -c %a "$work/vnc")" = 700 ] || fail "the VNC folder is not mode 700"
[ "$DISPLAY" = ":$((port - 5900))" ] || fail "DISPLAY $DISPLAY does not match port $port"
[ "$QT_QPA_PLATFORM" = xcb ] || fail "QT_QPA_PLATFORM is $QT_QPA_PLATFORM"

addresses="$(listening_on "$port")"
while read -r address; do
  [[ "$address" == 127.0.0.1 || "$address" == "[::1]" ]] ||
    fail "port $port is listened on $address, not only on loopback"
done <<<"$addresses"
[ -n "$addresses" ] || fail "nothing listens on port $port"

answer="$(rfb_with_wrong_password "$port")"
[ "$(sed -n 1p <<<"$answer")" = 2 ] ||
  fail "security types offered: $(sed -n 1p <<<"$answer") (only 2, VNC authentication, expected)"
[ "$(sed -n 2p <<<"$answer")" != 0 ] || fail "a wrong password was let in"

mvpda_vnc_stop
[ -z "$(listening_on "$port")" ] || fail "port $port still open after the stop"

# Asked for every interface.
MVPDA_VNC_LISTEN=0.0.0.0 mvpda_vnc_start "$work/vnc" >/dev/null || fail "no start on 0.0.0.0"
listening_on "$mvpda_vnc_port" | grep -qx '0.0.0.0' ||
  fail "MVPDA_VNC_LISTEN=0.0.0.0 listens on: $(listening_on "$mvpda_vnc_port" | xargs)"
echo "vnc: loopback only, password file made once, wrong password refused, stops"

#!/usr/bin/env bash
# Builds the two Debian packages in a build folder, unpacks them into a throw-away root and checks
# what an installation would get: the files, the service unit, and that the installed programs
# run (the server answers a terminal's probe).
#   tests/packaging/check_packages.sh BUILD_DIR
set -euo pipefail
build="$(cd "${1:?usage: $0 BUILD_DIR}" && pwd)"
work="$(mktemp -d)"
server_pid=""
cleanup() {
  [ -n "$server_pid" ] && kill "$server_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
fail() {
  echo "check_packages: $*" >&2
  exit 1
}

rm -f "$build"/mvpda*.deb
(cd "$build" && cpack -G DEB >"$work/cpack.log" 2>&1) || {
  cat "$work/cpack.log" >&2
  fail "cpack failed"
}
terminal_deb="$(ls "$build"/mvpda_*.deb)"
server_deb="$(ls "$build"/mvpda-server_*.deb)"

root="$work/root"
for deb in "$terminal_deb" "$server_deb"; do
  dpkg-deb --info "$deb" >/dev/null || fail "$deb is not a package"
  dpkg-deb -x "$deb" "$root"
done

# Files of each package.
for file in usr/bin/mvpda usr/share/applications/mvpda.desktop usr/share/doc/mvpda/README.md \
  usr/bin/mvpda-server lib/systemd/system/mvpda-server.service \
  usr/lib/sysusers.d/mvpda-server.conf etc/mvpda-server.conf; do
  [ -e "$root/$file" ] || fail "no /$file"
done
dpkg-deb --field "$terminal_deb" Depends | grep -q fonts-nanum || fail "mvpda does not need the font"
for keyboard in qt6-virtualkeyboard-plugin qml6-module-qtquick-virtualkeyboard \
  qml6-module-qt-labs-folderlistmodel; do
  dpkg-deb --field "$terminal_deb" Depends | grep -q "$keyboard" ||
    fail "mvpda does not need $keyboard (the on-screen keyboard)"
done
dpkg-deb --field "$server_deb" Depends | grep -q libqt6sql6-sqlite ||
  fail "mvpda-server does not need the SQLite driver"
dpkg-deb --field "$server_deb" Recommends | grep -q libqt6sql6-psql ||
  fail "mvpda-server does not recommend the PostgreSQL driver"
control="$work/control"
dpkg-deb --control "$server_deb" "$control"
grep -qx /etc/mvpda-server.conf "$control/conffiles" || fail "the settings are no conffile"
[ -x "$control/postinst" ] || fail "no postinst"

# The unit: its syntax, and the user it runs as is the one the package creates.
unit="$root/lib/systemd/system/mvpda-server.service"
grep -q '^User=mvpda-server$' "$unit" || fail "the service does not run as its own user"
grep -q '^u mvpda-server ' "$root/usr/lib/sysusers.d/mvpda-server.conf" ||
  fail "the package does not create the user"
if command -v systemd-analyze >/dev/null; then
  # verify also wants the programs it starts where the unit names them.
  mkdir -p "$work/verify"
  sed "s|/usr/bin/mvpda-server|$root/usr/bin/mvpda-server|" "$unit" >"$work/verify/mvpda-server.service"
  # It only warns about a key it does not know; any word on the unit is a fault here.
  if ! systemd-analyze verify --man=no "$work/verify/mvpda-server.service" >"$work/verify.log" 2>&1 ||
    grep -q mvpda-server.service "$work/verify.log"; then
    cat "$work/verify.log" >&2
    fail "systemd-analyze verify refused the unit"
  fi
fi
if command -v desktop-file-validate >/dev/null; then
  desktop-file-validate "$root/usr/share/applications/mvpda.desktop" || fail "bad desktop entry"
fi

# The installed programs run.
QT_QPA_PLATFORM=offscreen "$root/usr/bin/mvpda" --version >/dev/null || fail "mvpda does not run"
log="$work/server.log"
"$root/usr/bin/mvpda-server" --db "$work/server.db" --listen 127.0.0.1:0 --http off >"$log" 2>&1 &
server_pid=$!
port=""
for _ in $(seq 100); do
  port="$(sed -n 's/.*listening on .*:\([0-9][0-9]*\)$/\1/p' "$log")"
  [ -n "$port" ] && break
  sleep 0.1
done
[ -n "$port" ] || {
  cat "$log" >&2
  fail "the installed server does not listen"
}
exec 3<>"/dev/tcp/127.0.0.1/$port"
printf '\002x56\001x56\003' >&3
answer=""
IFS= read -r -t 10 -d $'\003' answer <&3 || true
exec 3>&-
[[ "$answer" == *x56* ]] || fail "the installed server does not answer a probe (got: $answer)"
echo "packages: $(basename "$terminal_deb") $(basename "$server_deb") install and run"

# Installs what building and testing mvPDA needs on Debian 12, when it is missing.
# Sourced by run.sh and test.sh.

mvpda_packages=(
  g++ cmake ninja-build pkg-config mold
  clang libclang-rt-14-dev
  qt6-base-dev libqt6sql6-sqlite libsqlite3-dev qt6-multimedia-dev qt6-qpa-plugins
  qt6-declarative-dev
  qt6-virtualkeyboard-plugin qml6-module-qtquick-virtualkeyboard qml6-module-qtqml
  qml6-module-qtqml-workerscript qml6-module-qtquick qml6-module-qtquick-layouts
  qml6-module-qtquick-window qml6-module-qt-labs-folderlistmodel
  tigervnc-standalone-server tigervnc-tools
  libsimpleini-dev
  fonts-nanum
  libzint-dev poppler-utils zbar-tools
  libxlsxwriter-dev libminizip-dev
  libsodium-dev
  chromium
  dpkg-dev file systemd desktop-file-utils
  postgresql libqt6sql6-psql
)

mvpda_install_missing() {
  local missing=()
  for package in "${mvpda_packages[@]}"; do
    dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" ||
      missing+=("$package")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local sudo=""
  [ "$(id -u)" -ne 0 ] && sudo="sudo"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The tests' tools from the npm registry (the OpenAPI check, the console's browser scenario with
# puppeteer-core, which drives the system's Chromium and downloads no browser), with the versions
# the lock files name; Node.js and npm come with the machine, or from Debian when they are missing.
mvpda_install_node_tools() {
  if ! command -v npm >/dev/null; then
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends nodejs npm
  fi
  local tools
  for tools in tests/server/api/openapi tests/server/web/console; do
    [ -d "$tools/node_modules" ] && [ "$tools/node_modules/.package-lock.json" -nt "$tools/package-lock.json" ] &&
      continue
    echo "Installing the test tools of $tools from the npm registry"
    npm ci --prefix "$tools" --no-audit --no-fund --loglevel=error || return 1
  done
}

mvpda_install_missing

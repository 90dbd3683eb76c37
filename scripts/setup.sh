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
  libminizip-dev libxlsxwriter-dev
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

mvpda_install_missing

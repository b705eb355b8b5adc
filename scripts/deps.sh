#!/usr/bin/env bash
# Installs the Debian 12 packages the build, the tests, the benchmarks and the
# Debian package need, skipping the update and the install when everything is
# there already.
set -euo pipefail
packages=(build-essential cmake ninja-build pkg-config
          qt6-base-dev qt6-base-dev-tools qt6-translations-l10n libgl-dev fonts-vlgothic fonts-noto-color-emoji fonts-noto-cjk
          googletest libgtest-dev libbenchmark-dev
          clang libclang-rt-14-dev
          nkf manpages-ja ripgrep xvfb xauth xdotool xclip imagemagick libmagickcore-6.q16-6-extra tidy libtidy-dev ccache
          libqt6svg6 file dpkg-dev lintian desktop-file-utils appstream man-db x11-utils
          ibus ibus-mozc mozc-server dbus-daemon manpages-ja
          fcitx5 fcitx5-mozc fcitx5-frontend-qt6 qt6-webengine-dev)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  sudo=""
  [ "$(id -u)" -eq 0 ] || sudo=sudo
  echo "Installing: ${missing[*]}"
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

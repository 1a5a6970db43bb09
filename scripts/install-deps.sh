#!/usr/bin/env bash
# Installs the Debian packages the project needs, only those that are missing.
# Usage: scripts/install-deps.sh [build|test|package|fuzz]
set -euo pipefail

packages=(cmake ninja-build g++ pkg-config qt6-base-dev libgl1-mesa-dev libfreeimage-dev
          libjsoncpp-dev libcurl4-openssl-dev libpugixml-dev libexpat1-dev fonts-unfonts-core
          ca-certificates ccache qt6-translations-l10n libseccomp-dev libcli11-dev bubblewrap
          libturbojpeg0-dev libjpeg62-turbo-dev qt6-wayland) # qt6-wayland: a native window on a Wayland session
case "${1:-build}" in
  build) ;;
  # The install check also makes the package and checks it, the AppStream metadata, the manual
  # pages (man) and the completion (bash-completion).
  test) packages+=(googletest libgtest-dev libcpp-httplib-dev libssl-dev openssl libimage-exiftool-perl
                   desktop-file-utils dpkg-dev file lintian appstream man-db bash-completion
                   clang-format) ;; # the sources' formatting is checked too
  # dpkg-shlibdeps finds the package's dependencies; lintian checks the package.
  package) packages+=(dpkg-dev file lintian) ;;
  fuzz) packages+=(clang libclang-rt-14-dev) ;; # libFuzzer and the sanitizer runtimes of clang
  *) echo "usage: $0 [build|test|package|fuzz]" >&2; exit 2 ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}"
sudo=""
if [ "$(id -u)" -ne 0 ]; then sudo="sudo"; fi
$sudo apt-get update -qq
DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"

#!/usr/bin/env bash
# Installs the Debian packages that building and testing need, when missing.
# Quiet and quick when everything is there.
set -euo pipefail

packages=(cmake ninja-build g++ clang libclang-rt-14-dev libgtest-dev libgmock-dev
          libbenchmark-dev qt6-base-dev qt6-base-dev-tools libgl-dev
          xvfb xauth python3-mutagen dbus fonts-liberation
          lame ffmpeg    # VBR files made and measured by the format tests
          eyed3 id3v2 libtag1-dev   # ID3v2 tags made and read back by other tools
          pkg-config liburing-dev)  # batched reads of the list run (io_uring)
packages+=("$@")

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing: ${missing[*]}" >&2
sudo=""
[ "$(id -u)" -ne 0 ] && sudo="sudo"
export DEBIAN_FRONTEND=noninteractive
$sudo apt-get update -qq
$sudo apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

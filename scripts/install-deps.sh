#!/usr/bin/env bash
# Installs every Debian package the build, the tests and the demo need.
# Idempotent: when everything is present it only asks dpkg and returns.
set -euo pipefail

packages=(
  build-essential cmake ninja-build pkg-config git clang-format
  libgtest-dev libgmock-dev libbenchmark-dev
  libluajit2-5.1-dev luajit2 lua-cjson-dev lua-lpeg-dev lua-socket-dev
  libsqlite3-dev libprotobuf-dev protobuf-compiler
  nlohmann-json3-dev libasio-dev libcurl4-openssl-dev libssl-dev libzip-dev
  libpng-dev libturbojpeg0-dev libjpeg62-turbo-dev libsndfile1-dev libglm-dev
  libdw-dev libicu-dev
  libegl-dev libgles-dev libegl-mesa0 libgl1-mesa-dri libsdl2-dev
  libfreetype-dev libharfbuzz-dev libfribidi-dev fonts-noto-core
  libopenal-dev libsamplerate0-dev libtinygltf-dev python3-protobuf sqlite3
  libcpp-httplib-dev nginx-light zip unzip curl openssl ccache xvfb xauth
)

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
export DEBIAN_FRONTEND=noninteractive
$SUDO apt-get update -q
$SUDO apt-get install -y -q --no-install-recommends "${missing[@]}"

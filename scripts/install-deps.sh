#!/usr/bin/env bash
# Installs, on Debian, whatever the build and the tests need and the machine lacks: the native
# and 32-bit compilers, clang with its libFuzzer and sanitizer runtimes, both MinGW-w64 cross
# compilers, Wine for 32- and 64-bit programs, and the sources and libraries of the test and
# benchmark tools. Uses sudo when not root; does nothing
# when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build g++ g++-multilib python3 python3-numpy python3-pytest python3-pefile file bsdextrautils bsdutils
  unzip clang libclang-rt-14-dev
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  googletest libmpfr-dev libgmp-dev libcli11-dev libbenchmark-dev libbenchmark1debian:i386 valgrind
  wine wine64 wine32:i386
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
# sudo resets the environment: the non-interactive front end goes on the command line.
as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null

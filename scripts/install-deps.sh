#!/usr/bin/env bash
# Installs, on Debian, whatever the build and the tests need and the machine lacks: the native
# and 32-bit compilers and their cache (ccache, cmake/Ccache.cmake), clang with its libFuzzer and
# sanitizer runtimes, both MinGW-w64 cross compilers, Wine for 32- and 64-bit programs, and the
# sources and libraries of the test and benchmark tools. Uses sudo when not root; does nothing
# when everything is already there.
set -euo pipefail

packages=(
  cmake ninja-build ccache g++ g++-multilib python3 python3-numpy python3-pytest python3-pefile file bsdextrautils bsdutils
  unzip clang libclang-rt-14-dev python3-venv python3-pip python3-pip-whl python3-setuptools-whl
  g++-mingw-w64-i686-posix g++-mingw-w64-x86-64-posix binutils-mingw-w64
  googletest libmpfr-dev libgmp-dev libcli11-dev libbenchmark-dev libbenchmark1debian:i386 valgrind strace
  wine wine64 wine32:i386
  emscripten chromium nodejs
  libeigen3-dev python3-scipy python3-statsmodels python3-mpmath
)

as_root() { if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi; }

missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
# npm comes with some builds of nodejs and is Debian's own package with others.
command -v npm >/dev/null 2>&1 || missing+=(npm)

# The explorer page's chart library and its browser tests' driver, exactly as package-lock.json
# pins them (npm ci; puppeteer-core downloads no browser: the tests take Debian's chromium).
npm_ci() (
  cd "$(dirname "$0")/.."
  /usr/bin/python3 - <<'PY' && exit 0
import json, sys
try:
    have = json.load(open("node_modules/.package-lock.json"))["packages"]
except OSError:
    sys.exit(1)
lock = json.load(open("package-lock.json"))["packages"]
versions = lambda packages: {k: v.get("version") for k, v in packages.items() if k}
sys.exit(0 if versions(lock) == versions(have) else 1)
PY
  echo "npm ci: the packages of package-lock.json"
  npm ci --ignore-scripts --no-audit --no-fund >/dev/null
)

if [ ${#missing[@]} -eq 0 ]; then
  npm_ci
  exit 0
fi

echo "installing: ${missing[*]}"
if ! dpkg --print-foreign-architectures | grep -qx i386; then
  as_root dpkg --add-architecture i386
fi
# sudo resets the environment: the non-interactive front end goes on the command line.
as_root env DEBIAN_FRONTEND=noninteractive apt-get update -qq
as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
npm_ci

#!/usr/bin/env bash
# Installs the Debian packages that Velmaro needs, only those that are missing
# (so a machine that has them needs no network).
#
#   scripts/install-deps.sh         # building and every test, the cross builds' included
#   scripts/install-deps.sh build   # only building the window and velmaro-cli
#   scripts/install-deps.sh cross   # only the cross compilers, target libraries and emulators
#
# The split keeps scripts/run.sh from fetching the test, benchmark, fuzzing,
# packaging and cross-building tools, which a fresh machine would wait for
# first.
set -euo pipefail

build_packages=(
  cmake make g++ pkg-config
  libmpfr-dev
  qt6-base-dev libgl-dev
  libcli11-dev
  libcairo2-dev libpng-dev fonts-dejavu-core
  # the user guide's HTML page, made by every build (docs/CMakeLists.txt)
  cmark-gfm python3
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm clang-format clang-tidy
  locales time
  dpkg-dev appstream groff-base man-db
  # the window driven by real input events on a virtual display
  xvfb xauth xdotool imagemagick
)
# The cross builds and the emulators that run their tests. A package for
# another architecture (name:arch) comes from Debian's multiarch, which
# installing it switches on.
cross_packages=(
  # aarch64, run under qemu (scripts/stages/aarch64-test.sh)
  g++-aarch64-linux-gnu qemu-user
  libmpfr-dev:arm64 libgtest-dev:arm64
  # Windows (MinGW-w64, run under wine; GoogleTest built from Debian's sources)
  g++-mingw-w64-x86-64-posix wine wine64 googletest
  # its installer (makensis), and clang-tidy over its Win32 and GDI+ sources
  nsis clang-tidy
  # the Windows window driven under wine on a virtual display, its memo read
  # from the clipboard (scripts/stages/windows-window-test.sh)
  xvfb xauth xdotool imagemagick xclip
)
case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  cross) packages=("${cross_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${test_packages[@]}" "${cross_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [build|cross]" >&2
    exit 2
    ;;
esac

missing=()
for package in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q "install ok installed" || missing+=("$package")
done
if ((${#missing[@]})); then
  echo "Installing: ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi
  for package in "${missing[@]}"; do
    architecture=${package#*:}
    if [ "$architecture" != "$package" ] && [ "$architecture" != "$(dpkg --print-architecture)" ] &&
       ! dpkg --print-foreign-architectures | grep -qx "$architecture"; then
      $sudo dpkg --add-architecture "$architecture"
    fi
  done
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

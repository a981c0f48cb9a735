#!/usr/bin/env bash
# Installs the Debian packages that Velmaro needs, only those that are missing
# (so a machine that has them needs no network).
#
#   scripts/install-deps.sh         # building and every test
#   scripts/install-deps.sh build   # only building the window and velmaro-cli
#
# The split keeps scripts/run.sh from fetching the test, benchmark, fuzzing
# and packaging tools, which a fresh machine would wait for first.
set -euo pipefail

build_packages=(
  cmake make g++ pkg-config
  qt6-base-dev libgl-dev
  libcairo2-dev zlib1g-dev fonts-dejavu-core
  libcli11-dev
)
test_packages=(
  libgtest-dev libgmock-dev libbenchmark-dev
  clang libclang-rt-14-dev llvm
  locales time
  dpkg-dev appstream groff-base man-db
)
case "${1:-all}" in
  build) packages=("${build_packages[@]}") ;;
  all) packages=("${build_packages[@]}" "${test_packages[@]}") ;;
  *)
    echo "usage: install-deps.sh [build]" >&2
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
  $sudo apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

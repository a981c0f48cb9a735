#!/usr/bin/env bash
# Makes the Debian package in the build folder, installs it on this machine
# with apt-get, runs the installed velmaro-cli on the sample board, once with
# a picture through its module, finds its man pages and the user guide, and
# removes the package again, also when a step fails.
#
#   scripts/stages/package-test.sh [BUILD_DIR]   # default build/, already built
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
build=$(cd "${1:-$root/build}" && pwd)
if [ "$(id -u)" -ne 0 ]; then sudo=sudo; else sudo=; fi

# The check removes the package at its end: a velmaro installed before would
# be gone afterwards.
installed() { dpkg-query -W -f='${Status}' velmaro 2>/dev/null | grep -q "install ok installed"; }
if installed; then
  echo "package-test.sh: velmaro is installed on this machine; remove it first (apt-get remove velmaro)" >&2
  exit 1
fi

work=$(mktemp -d)
cleanup() {
  if installed; then DEBIAN_FRONTEND=noninteractive $sudo apt-get remove -y -qq velmaro >/dev/null; fi
  rm -rf "$work"
}
trap cleanup EXIT

rm -f "$build"/velmaro_*.deb
cmake --build "$build" --target package >"$work/cpack.log" 2>&1 || { cat "$work/cpack.log" >&2; exit 1; }
debs=("$build"/velmaro_*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || { echo "package-test.sh: no single .deb in $build" >&2; exit 1; }
deb=${debs[0]}
echo "== $(basename "$deb")"

# The window needs Qt Widgets on a machine that has no Qt yet.
depends=$(dpkg-deb -f "$deb" Depends)
case "$depends" in
  *libqt6widgets6*) ;;
  *) echo "package-test.sh: Depends lacks Qt Widgets: $depends" >&2; exit 1 ;;
esac

DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "$deb" >/dev/null

for file in /usr/bin/velmaro /usr/bin/velmaro-cli \
  /usr/share/applications/io.github.velmaro.Velmaro.desktop \
  /usr/share/metainfo/io.github.velmaro.Velmaro.metainfo.xml \
  /usr/share/icons/hicolor/scalable/apps/velmaro.svg /usr/share/doc/velmaro/copyright \
  /usr/share/doc/velmaro/guide.html; do
  [ -f "$file" ] || { echo "package-test.sh: not installed: $file" >&2; exit 1; }
done
[ "$(man -w velmaro-cli)" = /usr/share/man/man1/velmaro-cli.1.gz ] ||
  { echo "package-test.sh: man finds no velmaro-cli page" >&2; exit 1; }
[ "$(man -w velmaro)" = /usr/share/man/man1/velmaro.1.gz ] ||
  { echo "package-test.sh: man finds no velmaro page" >&2; exit 1; }
# The guide is the build's page, whole, and the man pages send the reader
# there.
cmp -s /usr/share/doc/velmaro/guide.html "$build/docs/guide.html" ||
  { echo "package-test.sh: the installed guide.html is not the build's" >&2; exit 1; }
for page in velmaro velmaro-cli; do
  man "$page" 2>/dev/null | grep -qF /usr/share/doc/velmaro/guide.html ||
    { echo "package-test.sh: man $page does not name the guide" >&2; exit 1; }
done

# The installed program turns the sample as the build's own does.
sample=$root/examples/sample.pcb
/usr/bin/velmaro-cli "$sample" "$work/installed.pcb" >"$work/installed.log"
"$build/cli/velmaro-cli" "$sample" "$work/built.pcb" >"$work/built.log"
[ -s "$work/installed.log" ] || { echo "package-test.sh: the installed velmaro-cli logged nothing" >&2; exit 1; }
cmp "$work/installed.pcb" "$work/built.pcb"
cmp "$work/installed.log" "$work/built.log"

# --picture works through the packaged module, and only it loads cairo.
dpkg -L velmaro | grep -q '/velmaro/velmaro-picture\.so$' ||
  { echo "package-test.sh: the package lacks the picture module" >&2; exit 1; }
/usr/bin/velmaro-cli -q --picture "$work/turn.png" "$sample" "$work/pictured.pcb"
[ "$(head -c 4 "$work/turn.png" | tail -c 3)" = PNG ] ||
  { echo "package-test.sh: the installed velmaro-cli wrote no PNG picture" >&2; exit 1; }
cmp "$work/pictured.pcb" "$work/built.pcb"
if ldd /usr/bin/velmaro-cli | grep -q libcairo; then
  echo "package-test.sh: the installed velmaro-cli links cairo" >&2
  exit 1
fi
echo "package-test.sh: installed, ran velmaro-cli with and without a picture, found its man pages and the guide; removing"

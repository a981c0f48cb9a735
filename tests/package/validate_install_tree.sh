#!/usr/bin/env bash
# Installs the build into a scratch tree, runs the installed velmaro-cli with
# a picture there, and validates the tree with appstreamcli.
#   validate_install_tree.sh CMAKE BUILD_DIR APPSTREAMCLI
set -euo pipefail
cmake=$1
build=$2
appstreamcli=$3
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
"$cmake" --install "$build" --prefix "$tree/usr" >/dev/null
# velmaro-cli finds its picture module in the installed tree, and starts
# without the picture's libraries.
if [ -e "$build/cli/velmaro-picture.so" ]; then
  modules=$(find "$tree/usr" -name velmaro-picture.so)
  [ -n "$modules" ] || { echo "validate_install_tree.sh: velmaro-picture.so not installed" >&2; exit 1; }
  sample=$(dirname "$0")/../../examples/sample.pcb
  "$tree/usr/bin/velmaro-cli" -q --picture "$tree/turn.png" "$sample" "$tree/turned.pcb"
  [ "$(head -c 4 "$tree/turn.png" | tail -c 3)" = PNG ] ||
    { echo "validate_install_tree.sh: the installed velmaro-cli wrote no PNG picture" >&2; exit 1; }
  if LD_TRACE_LOADED_OBJECTS=1 "$tree/usr/bin/velmaro-cli" --version | grep -q libcairo; then
    echo "validate_install_tree.sh: velmaro-cli loads cairo at its start" >&2
    exit 1
  fi
  rm "$tree/turn.png" "$tree/turned.pcb"
fi
"$appstreamcli" validate-tree --no-net --strict "$tree"

#!/usr/bin/env bash
# Installs the build into a scratch tree and validates it with appstreamcli.
#   validate_install_tree.sh CMAKE BUILD_DIR APPSTREAMCLI
set -euo pipefail
cmake=$1
build=$2
appstreamcli=$3
tree=$(mktemp -d)
trap 'rm -rf "$tree"' EXIT
"$cmake" --install "$build" --prefix "$tree/usr" >/dev/null
"$appstreamcli" validate-tree --no-net --strict "$tree"

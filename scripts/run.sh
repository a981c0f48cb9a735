#!/usr/bin/env bash
# Installs what is missing, builds, and starts the Velmaro window.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
cd "$root"

scripts/install-deps.sh
scripts/build.sh "$root/build"
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "No display: the window needs one. For batch work use the command line:" >&2
  echo "  $root/build/cli/velmaro-cli --help" >&2
  exit 1
fi
exec "$root/build/app/velmaro"

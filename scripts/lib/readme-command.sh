#!/usr/bin/env bash
# Prints one of the README's two commands, start or test, as the README
# gives it: the fenced block after the line <!-- command: NAME -->. The test
# command's stage and CI run them from here, so that the README shows what
# they run.
#
#   scripts/lib/readme-command.sh start|test [README]
set -euo pipefail
root=$(cd "$(dirname "$0")/../.." && pwd)
name=${1:?usage: readme-command.sh start|test [README]}
readme=${2:-$root/README.md}
command=$(awk -v marker="<!-- command: $name -->" '
  $0 == marker { state = 1; next }
  state == 1 && /^```/ { state = 2; next }
  state == 2 && /^```/ { exit }
  state == 2 { print }
' "$readme")
if [ -z "$command" ] || [ "$(printf '%s\n' "$command" | wc -l)" -ne 1 ]; then
  echo "readme-command.sh: $readme gives no one-line command after <!-- command: $name -->" >&2
  exit 1
fi
printf '%s\n' "$command"

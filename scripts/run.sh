#!/usr/bin/env bash
# Installs what is missing, builds and starts the player in the folder of the sample quizzes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh"
cd "$root/examples"
exec "$root/build/app/velmo" "$@"

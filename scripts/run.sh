#!/usr/bin/env bash
# Installs what is missing, builds the player and starts it in the folder of the sample quizzes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh"
"$root/scripts/build.sh" velmo
cd "$root/examples"
exec "$root/build/app/velmo" "$@"

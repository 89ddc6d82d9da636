#!/usr/bin/env bash
# Installs what is missing for playing (scripts/deps.sh play: not the test tools), builds the
# player and starts it in the folder of the sample quizzes.
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" play
"$root/scripts/build.sh" velmo
cd "$root/examples"
exec "$root/build/app/velmo" "$@"

#!/usr/bin/env bash
# Installs what is missing for building the Debian package, builds what the package holds (the
# player, velmo-check and the sound module, in Release, without the tests) in build-package/,
# and makes the package there: build-package/velmo_VERSION_ARCH.deb.
#   scripts/package.sh
#   sudo apt install ./build-package/velmo_*.deb
set -euo pipefail
root="$(cd "$(dirname "$0")/.." && pwd)"
"$root/scripts/deps.sh" package
out="$root/build-package"
cmake -S "$root" -B "$out" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF >/dev/null
cmake --build "$out" --parallel "$(nproc)"
cpack --config "$out/CPackConfig.cmake" -B "$out"
ls "$out"/velmo_*.deb

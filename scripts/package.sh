#!/usr/bin/env bash
# Builds the Debian package build-deb/kestrix_<version>_<arch>.deb (the same
# set-up as scripts/run.sh first). With --install it also installs the package
# with apt-get, through sudo when you are not root.
set -euo pipefail
cd "$(dirname "$0")/.."
install=0
case "${1:-}" in
  --install) install=1 ;;
  "") ;;
  *) echo "Usage: scripts/package.sh [--install]" >&2; exit 2 ;;
esac
scripts/setup.sh
cmake -S . -B build-deb -G Ninja -DCMAKE_BUILD_TYPE=Release -DKESTRIX_TESTS=OFF -DKESTRIX_BENCH=OFF
cmake --build build-deb
rm -f build-deb/kestrix_*.deb
(cd build-deb && cpack -G DEB)
debs=(build-deb/kestrix_*.deb)
deb=${debs[0]}
echo "Package: $deb"
if [ "$install" -eq 1 ]; then
  SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
  # apt-get resolves the package's dependencies; the ./ makes it a file, not a name.
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "./$deb"
fi

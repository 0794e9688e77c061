#!/usr/bin/env bash
# written: the test that opens written's puzzle files with readers from the
# npm registry needs npm. Debian's npm package is installed only when no npm
# command is there: a nodejs built elsewhere may carry its own npm, and then
# Debian's npm cannot be installed beside it. Called by ./setup with its mode.
set -euo pipefail
[ "${1:-}" = test ] || exit 0
command -v npm >/dev/null && exit 0
echo "crossword: installing Debian's npm for the puzzle-file readers test"
SUDO=""; [ "$(id -u)" -ne 0 ] && SUDO=sudo
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends npm

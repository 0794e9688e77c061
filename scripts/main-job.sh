#!/usr/bin/env bash
# The main job: a LOCAL door session in this terminal (sysop's screen and status line here).
set -euo pipefail
cd "$(dirname "$0")/.."
bin=$PWD/build/default/door/reva
work=${REVA_WORKDIR:-$PWD/build/local-session}
mkdir -p "$work"
cp -n door/data/* "$work"/ 2>/dev/null || true
cd "$work"
exec "$bin" reva.cfg LOCAL "$@"

#!/bin/sh
# reva-telnet.sh: try the reva door over telnet on this machine.
#
#   docs/examples/reva-telnet.sh [PORT]     listens on 127.0.0.1:PORT (default 2323)
#   telnet localhost 2323                   (in another terminal) is a caller
#
# socat hands each connection to this script again ("--session"), which
# makes a folder of its own for the caller with a DOOR.SYS, the door's
# configuration and the data files, and runs "reva reva.cfg /FD" on the
# connection. The folder is removed when the caller leaves.
#
# Settings (environment):
#   REVA          the reva program (default: the build in this repository, else reva on the PATH)
#   REVA_DATA     the folder with reva01.dat ... reva06.dat and reva1.ans
#                 (default: door/data of this repository, else /usr/local/share/reva)
#   REVA_CALLER   the caller's name (default: Guest Caller)
#   REVA_KEEP=1   keep each caller's folder (to look at DOOR.SYS and LINTEL.ERR afterwards)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
repo=$(cd "$here/../.." && pwd)

if [ "${1:-}" = "--session" ]; then
  reva=${REVA:-}
  if [ -z "$reva" ]; then
    if [ -x "$repo/build/default/door/reva" ]; then reva=$repo/build/default/door/reva; else reva=reva; fi
  fi
  data=${REVA_DATA:-}
  if [ -z "$data" ]; then
    if [ -d "$repo/door/data" ]; then data=$repo/door/data; else data=/usr/local/share/reva; fi
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/reva-caller-XXXXXX")
  [ "${REVA_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
  cp "$data"/* "$work"/

  # DOOR.SYS as a BBS writes it: a caller on the connection with an hour left and colour on.
  {
    for line in "COM1:" 38400 8 1 38400 Y N Y N "${REVA_CALLER:-Guest Caller}" "Localhost" \
        000-000-0000 000-000-0000 SECRET 100 1 "$(date +%m/%d/%y)" 3600 60 GR 24 N 1 1 12/31/99 1 Z \
        0 0 0 0 01/01/70 "$work" "$work" "Sysop" "Guest" 00:00 Y Y N 7 0 "$(date +%m/%d/%y)" \
        "$(date +%H:%M)" 00:00 99 0 0 0 "" 0 0; do
      printf '%s\r\n' "$line"
    done
  } > "$work/DOOR.SYS"
  printf '%s\r\n' "$work/DOOR.SYS" "Reva on localhost" "The" "Sysop" > "$work/reva.cfg"

  # Ask the caller's telnet for character mode with the door echoing (IAC WILL ECHO, IAC WILL SGA),
  # so that keys reach the door as they are typed.
  printf '\377\373\001\377\373\003'
  cd "$work"
  status=0
  REVA_TELNET=1 REVA_CHARSET=${REVA_CHARSET:-utf8} REVA_SYSOP_TTY=none "$reva" reva.cfg /FD || status=$?
  [ "${REVA_KEEP:-0}" = 1 ] && echo "reva-telnet: caller's folder kept: $work (exit status $status)" >&2
  exit "$status"
fi

port=${1:-2323}
command -v socat >/dev/null 2>&1 || { echo "$0: socat is needed (apt-get install socat)" >&2; exit 1; }
echo "reva-telnet: listening on 127.0.0.1:$port; connect with: telnet localhost $port  (Ctrl-C here stops)"
exec socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" "EXEC:$here/reva-telnet.sh --session"

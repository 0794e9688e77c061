#!/bin/sh
# reva-telnet: the reva door on a telnet port, for guests.
#
#   reva-telnet [PORT]       listens on 127.0.0.1:PORT (default 2323) with socat;
#                            connect with: telnet localhost 2323
#   reva-telnet --session    one caller whose connection is standard input and
#                            output: what socat, the systemd socket unit
#                            (reva-telnet@.service) and xinetd run per connection
#
# A session makes a folder of its own for the caller with a DOOR.SYS, the door's
# configuration and the data files, and runs "reva reva.cfg /FD" on the
# connection. The folder is removed when the caller leaves.
#
# Settings (environment):
#   REVA          the reva program (default: the reva beside this command, else
#                 the build in this repository, else reva on the PATH)
#   REVA_DATA     the folder with reva01.dat ... reva06.dat and reva1.ans (default:
#                 the installation's share/reva, else door/data of this repository,
#                 else /usr/local/share/reva)
#   REVA_CALLER   the caller's name (default: Guest Caller)
#   REVA_KEEP=1   keep each caller's folder (to look at DOOR.SYS and LINTEL.ERR afterwards)
#   TMPDIR        where the callers' folders go (default /tmp)
set -eu

here=$(cd "$(dirname "$0")" && pwd)
self=$here/$(basename "$0")

if [ "${1:-}" = "--session" ]; then
  # Where messages for the sysop go. Under xinetd (and some inetd set-ups)
  # standard error is the caller's connection too; they go to the system log
  # then, never to the caller's screen.
  same_as_line() {
    a=$(stat -L -c %d:%i "/proc/$$/fd/0" 2>/dev/null) || return 1
    b=$(stat -L -c %d:%i "/proc/$$/fd/2" 2>/dev/null) || return 1
    [ "$a" = "$b" ]
  }
  to_log=0
  same_as_line && to_log=1
  note() {  # note TEXT...: one line for the sysop
    if [ "$to_log" = 1 ]; then
      command -v logger >/dev/null 2>&1 && logger -t reva-telnet -- "$*" 2>/dev/null
    else
      echo "reva-telnet: $*" >&2
    fi
    return 0
  }

  reva=${REVA:-}
  if [ -z "$reva" ]; then
    if [ -x "$here/reva" ]; then reva=$here/reva
    elif [ -x "$here/../../build/default/door/reva" ]; then reva=$(cd "$here/../.." && pwd)/build/default/door/reva
    else reva=reva; fi
  fi
  data=${REVA_DATA:-}
  if [ -z "$data" ]; then
    if [ -f "$here/../share/reva/reva01.dat" ]; then data=$(cd "$here/../share/reva" && pwd)
    elif [ -f "$here/../../door/data/reva01.dat" ]; then data=$(cd "$here/../../door/data" && pwd)
    else data=/usr/local/share/reva; fi
  fi
  if [ ! -f "$data/reva01.dat" ]; then
    note "no persona scripts in $data (set REVA_DATA)"
    exit 1
  fi
  # Each caller at the same time gets a node number of their own (the first
  # free one from 1), so that the status line and reva-attach tell them apart:
  # a node is taken while a session holds the lock on its file.
  node=1
  nodes=${TMPDIR:-/tmp}/reva-telnet-$(id -u)
  if command -v flock >/dev/null 2>&1 && mkdir -p -m 700 "$nodes" 2>/dev/null && [ -O "$nodes" ]; then
    while [ "$node" -lt 99 ]; do
      exec 9>"$nodes/node$node.lock"
      flock -n 9 && break
      exec 9>&-
      node=$((node + 1))
    done
  fi
  work=$(mktemp -d "${TMPDIR:-/tmp}/reva-caller-XXXXXX")
  [ "${REVA_KEEP:-0}" = 1 ] || trap 'rm -rf "$work"' EXIT
  cp "$data"/* "$work"/

  # DOOR.SYS as a BBS writes it: a caller on the connection with an hour left and colour on.
  {
    for line in "COM1:" 38400 8 "$node" 38400 Y N Y N "${REVA_CALLER:-Guest Caller}" "Localhost" \
        000-000-0000 000-000-0000 SECRET 100 1 "$(date +%m/%d/%y)" 3600 60 GR 24 N 1 1 12/31/99 1 Z \
        0 0 0 0 01/01/70 "$work" "$work" "Sysop" "Guest" 00:00 Y Y N 7 0 "$(date +%m/%d/%y)" \
        "$(date +%H:%M)" 00:00 99 0 0 0 "" 0 0; do
      printf '%s\r\n' "$line"
    done
  } > "$work/DOOR.SYS"
  printf '%s\r\n' "$work/DOOR.SYS" "Reva on $(uname -n)" "The" "Sysop" > "$work/reva.cfg"

  # Ask the caller's telnet for character mode with the door echoing (IAC WILL ECHO, IAC WILL SGA),
  # so that keys reach the door as they are typed.
  printf '\377\373\001\377\373\003'
  cd "$work"
  status=0
  if [ "$to_log" = 1 ]; then
    REVA_TELNET=1 REVA_CHARSET=${REVA_CHARSET:-utf8} REVA_SYSOP_TTY=none "$reva" reva.cfg /FD \
      2>"$work/stderr.txt" || status=$?
    while IFS= read -r line || [ -n "$line" ]; do note "$line"; done < "$work/stderr.txt"
  else
    REVA_TELNET=1 REVA_CHARSET=${REVA_CHARSET:-utf8} REVA_SYSOP_TTY=none "$reva" reva.cfg /FD || status=$?
  fi
  if [ "$status" -ne 0 ] && [ -f "$work/LINTEL.ERR" ]; then
    while IFS= read -r line || [ -n "$line" ]; do note "LINTEL.ERR: $line"; done < "$work/LINTEL.ERR"
  fi
  [ "${REVA_KEEP:-0}" = 1 ] && note "caller's folder kept: $work (exit status $status)"
  exit "$status"
fi

if [ "${1:-}" = "--help" ] || [ "${1:-}" = "-h" ]; then
  sed -n '2,/^set -eu/p' "$self" | sed '$d; s/^# \{0,1\}//'
  exit 0
fi
port=${1:-2323}
case "$port" in
  *[!0-9]* | "") echo "$0: $port is not a port number (usage: $0 [PORT] | --session | --help)" >&2; exit 2 ;;
esac
command -v socat >/dev/null 2>&1 || { echo "$0: socat is needed (apt-get install socat)" >&2; exit 1; }
case "$self" in
  *[!A-Za-z0-9/._+@-]*) echo "$0: socat cannot run a command from this path: $self" >&2; exit 1 ;;
esac
echo "reva-telnet: listening on 127.0.0.1:$port; connect with: telnet localhost $port  (Ctrl-C here stops)"
exec socat "TCP-LISTEN:$port,bind=127.0.0.1,reuseaddr,fork" "EXEC:$self --session"

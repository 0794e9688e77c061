#!/bin/sh
# reva-door: starts the reva door for a BBS that hands it the caller on
# standard input/output and tells it where the drop file is.
#
#   reva-door DROPFILE        the drop file the BBS wrote (DOOR.SYS, DOOR32.SYS, ...)
#   reva-door NODEFOLDER      the folder holding it (its DOOR.SYS is used)
#
# It writes the door's four-line configuration file next to the drop file
# (the BBS's per-node folder, so nodes never share one), changes to the door
# folder that holds reva01.dat ... reva06.dat and reva1.ans, and runs
# "reva CONFIG /FD" in its place.
#
# Settings (environment):
#   REVA_HOME        the door folder (default: the current folder)
#   REVA             the reva program (default: the reva beside this command,
#                    else reva on the PATH)
#   REVA_BBS_NAME    the BBS name the caller sees when leaving (default: "our BBS")
#   REVA_SYSOP       the sysop's name, first and last (default: "The Sysop")
set -eu

if [ $# -eq 1 ] && { [ "$1" = "--help" ] || [ "$1" = "-h" ]; }; then
  sed -n '2,/^set -eu/p' "$0" | sed '$d; s/^# \{0,1\}//'
  exit 0
fi
if [ $# -ne 1 ]; then
  echo "usage: $0 DROPFILE | NODEFOLDER  (--help tells more)" >&2
  exit 2
fi

target=$1
case "$target" in
  /*) ;;
  *) target=$PWD/$target ;;
esac
if [ -d "$target" ]; then
  drop=$(find "$target" -maxdepth 1 -type f -iname door.sys | head -n 1)
  if [ -z "$drop" ]; then
    echo "$0: no DOOR.SYS in $target" >&2
    exit 1
  fi
else
  drop=$target
fi
case "$drop" in
  *" "*) echo "$0: the door cannot take a path with a blank in it: $drop" >&2; exit 1 ;;
esac

folder=$(dirname "$drop")
config=$folder/reva.cfg
sysop=${REVA_SYSOP:-The Sysop}
first=${sysop%% *}
last=${sysop#"$first"}
last=${last# }
printf '%s\r\n' "$drop" "${REVA_BBS_NAME:-our BBS}" "$first" "$last" > "$config"

reva=${REVA:-}
if [ -z "$reva" ]; then
  here=$(cd "$(dirname "$0")" && pwd)
  if [ -x "$here/reva" ]; then reva=$here/reva; else reva=reva; fi
fi
cd "${REVA_HOME:-.}"
exec "$reva" "$config" /FD

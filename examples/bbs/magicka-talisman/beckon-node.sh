#!/bin/sh
# Starts Beckon for Magicka and Talisman, which run a door's command as
# COMMAND NODE [SOCKET]: the door runs in this script's folder (its own)
# with that node's configuration, DOOR<NODE>.CFG. BECKON may name another
# copy of the program.
cd "$(dirname "$0")" || exit 1
exec "${BECKON:-/usr/bin/beckon}" "DOOR$1.CFG"

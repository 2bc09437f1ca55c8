#!/bin/sh
# Starts Beckon for a WWIV chain in exec mode "DOOR32 (Socket)": WWIV runs
# the chain with the caller's telnet socket inherited and its number in %H,
# the first argument here, so the door takes that socket as its line and
# speaks telnet on it. The door runs in this script's folder (its own) with
# DOOR.CFG. BECKON may name another copy of the program.
cd "$(dirname "$0")" || exit 1
LINTEL_COM1=fd:$1 LINTEL_TELNET=on exec "${BECKON:-/usr/bin/beckon}" DOOR.CFG

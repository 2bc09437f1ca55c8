#!/bin/sh
# Starts Beckon in ENiGMA½'s socket mode: ENiGMA½ listens on a port for
# this call and fills that port in only in the arguments (PORT CONFIG), so
# this names it to the door as its line; the door's own pseudo-terminal is
# read by nobody, so there is no sysop's screen on it. BECKON may name
# another copy of the program.
port="$1"
shift
LINTEL_COM1="tcp:127.0.0.1:$port" LINTEL_CONSOLE=none exec "${BECKON:-/usr/bin/beckon}" "$@"

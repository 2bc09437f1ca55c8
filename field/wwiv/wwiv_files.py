#!/usr/bin/env python3
"""The WWIV files the field kit writes itself, in WWIV's own formats:
callers cloned from the sysop's user record (user.lst and names.lst), the
daemon's settings (wwivd.json: telnet on one port, nodes 1-3, several
sessions from one address, no DNS block lists, since the daemon runs with
loopback only) and the Beckon chains as the tables of the set-up's README
give their fields (chains.json). Run in the BBS root as the BBS's user, after wwivconfig has
initialised the BBS and made the sysop, user 1."""
import json
import os
import struct
import sys

USERREC = 1024          # sizeof(userrec)
NAME, REALNAME = 0, 31  # name[31], realname[21]
SL, DSL = 584, 585      # security levels, one byte each
COMP_TYPE = 577         # int8_t computer type, -1 when never asked
# What WWIV asks at logon when it is missing: (offset, size, value).
ADDRESS = [(72, 13, "555-555-1212"), (85, 31, "1 Main Street"), (116, 31, "Springfield"),
           (147, 3, "IL"), (150, 4, "USA"), (154, 11, "62701")]
CALLER_SL = 50          # an ordinary caller's: the sysop's 255 asks more at logon
SMALREC = 33            # name[31] + uint16 number


def put_text(record, offset, size, text):
    raw = text.encode("latin-1")[: size - 1]
    record[offset : offset + size] = raw + b"\0" * (size - len(raw))


def add_callers(callers):
    """Users 2.. as copies of the sysop with their own names and a caller's
    security level, so each logs on by number with the sysop's password."""
    with open("data/user.lst", "rb") as f:
        users = bytearray(f.read())
    sysop = users[USERREC : 2 * USERREC]
    names = []
    with open("data/names.lst", "rb") as f:
        raw = f.read()
    for at in range(0, len(raw) - SMALREC + 1, SMALREC):
        name = raw[at : at + 31].split(b"\0")[0]
        names.append((name, struct.unpack_from("<H", raw, at + 31)[0]))
    del users[2 * USERREC :]
    for number, (name, real) in enumerate(callers, start=2):
        record = bytearray(sysop)
        put_text(record, NAME, 31, name)
        put_text(record, REALNAME, 21, real)
        record[SL] = record[DSL] = CALLER_SL
        for offset, size, value in ADDRESS:
            put_text(record, offset, size, value)
        record[COMP_TYPE] = 1
        users += record
        names = [n for n in names if n[1] != number] + [(name.encode("latin-1"), number)]
    with open("data/user.lst", "wb") as f:
        f.write(users)
    with open("data/names.lst", "wb") as f:
        for name, number in sorted(names):
            f.write(name + b"\0" * (31 - len(name)) + struct.pack("<H", number))


def write_wwivd(port):
    bbs = {
        "description": "WWIV", "end_node": 3, "key": "W", "local_node": 4, "name": "WWIV",
        "require_ansi": False, "ssh_cmd": "", "start_node": 1,
        "telnet_cmd": "./bbs -XT -H@H -N@N", "data_mode": "socket",
        "working_directory": "", "wwiv_bbs": True,
    }
    blocking = {
        "mailer_mode": False, "use_badip_txt": True, "use_goodip_txt": True,
        "max_concurrent_sessions": 4, "auto_blocklist": True, "auto_bl_sessions": 3,
        "auto_bl_seconds": 30, "use_dns_rbl": False, "dns_rbl_server": "",
        "use_dns_cc": False, "dns_cc_server": "", "block_cc_countries": [],
        "block_duration": [],
    }
    daemon = {
        "telnet_port": port, "ssh_port": -1, "binkp_port": -1, "binkp_cmd": "",
        "do_network_callouts": False, "network_callout_cmd": "", "do_beginday_event": False,
        "beginday_cmd": "./bbs -e", "http_address": "127.0.0.1", "http_port": -1,
        "bbses": [bbs], "launch_minimized": False, "blocking": blocking,
    }
    with open("data/wwivd.json", "w") as f:
        json.dump({"wwivd": daemon}, f, indent=2)


# ChainEdit's names of the exec modes, as chains.json stores them.
EXEC_MODES = {"DOOR32 (Socket)": "none", "STDIO": "STDIO"}


def readme_chains(readme):
    """Each table of the README with a Filename row: (description, filename,
    exec mode), in order; the launcher's folder is the door's."""
    chains, row = [], {}
    for line in open(readme, encoding="utf-8"):
        cells = [c.strip() for c in line.strip().strip("|").split("|")]
        if len(cells) != 2 or not line.startswith("|"):
            continue
        row[cells[0]] = cells[1].strip("`")
        if cells[0] == "Multi user":
            chains.append((row["Description"], row["Filename"], EXEC_MODES[row["Exec Mode"]]))
            row = {}
    return chains


def write_chains(readme):
    chains = []
    for description, filename, mode in readme_chains(readme):
        chains.append({
            "filename": filename, "description": description, "exec_mode": mode,
            "dir": "bbs", "ansi": True, "local_only": False, "multi_user": True, "acs": "",
            "regby": [], "usage": 0, "local_console_cp437": False, "pause": False,
        })
    with open("data/chains.json", "w") as f:
        json.dump({"version": 1, "chains": chains}, f, indent=2)
    for n, c in enumerate(chains, 1):
        print(f"chain {n}: {c['description']}: {c['exec_mode']}: {c['filename']}")


def main(argv):
    what = argv[1]
    if what == "callers":
        add_callers([("JOE CALLER", "Joe Caller"), ("ANN CALLER", "Ann Caller"),
                     ("UTF CALLER", "Utf Caller")])
    elif what == "wwivd":
        write_wwivd(int(argv[2]))
    elif what == "chains":
        write_chains(argv[2])
    else:
        sys.exit("usage: wwiv_files.py callers | wwivd PORT | chains README")


if __name__ == "__main__":
    main(sys.argv)

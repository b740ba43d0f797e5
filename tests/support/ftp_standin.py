#!/usr/bin/python3
"""A stand-in FTP server for the tests: one account over one folder, on 127.0.0.1 and a port
the system chooses. The first line on stdout is {"port": N}; every command received goes to
the log as one JSON line (the PASS argument masked). It stops by itself after --lifetime
seconds or when its parent is gone.

Modes (--mode, may repeat):
  refuse-stor      every STOR is answered 550
  throttle=BPS     data connections send and receive at most BPS bytes a second
  crafted-listing  every listing also names hostile entries ("../escape.txt", "a/b", ...)
  no-mlsd          MLSD is not understood (clients fall back to LIST)
  no-size          SIZE is not understood (a download's length is not announced)
  endless-listing  every listing goes on naming files until the client hangs up
  overlong-retr    every RETR sends the file, then goes on sending until the client hangs up
  nesting-tree     every folder named "Derin" holds a folder "alt" that is the folder itself,
                   so the tree never ends
  passive-ports=N  data connections go to N ports picked at the start, used again and again
"""
import argparse
import json
import os
import socket
import sys
import time

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.filesystems import AbstractedFS
from pyftpdlib.handlers import FileProducer, FTPHandler, ThrottledDTPHandler
from pyftpdlib.servers import FTPServer

CRAFTED = [
    ("file", "../escape.txt"),
    ("file", "a/b"),
    ("file", "..\\win.txt"),
    ("file", "C:evil.txt"),
    ("dir", "../up"),
    ("file", ".."),
]


def free_ports(n):
    """n loopback ports nobody listens on now."""
    socks = [socket.socket() for _ in range(n)]
    for s in socks:
        s.bind(("127.0.0.1", 0))
    ports = [s.getsockname()[1] for s in socks]
    for s in socks:
        s.close()
    return ports


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--port-file")
    ap.add_argument("--mode", action="append", default=[])
    ap.add_argument("--lifetime", type=float, default=300.0)
    args = ap.parse_args()

    modes = {}
    for m in args.mode:
        key, _, value = m.partition("=")
        modes[key] = value

    log = open(args.log, "a", encoding="utf-8")

    def extra_entries(basedir):
        if "crafted-listing" in modes:
            yield from CRAFTED
        if "nesting-tree" in modes and os.path.basename(basedir.rstrip("/")) == "Derin":
            yield ("dir", "alt")
        if "endless-listing" in modes:
            n = 0
            while True:
                n += 1
                yield ("file", "dosya%09d.RPR" % n)

    class StandInFS(AbstractedFS):
        def ftp2fs(self, ftppath):
            # A nest's "alt" folders are the "Derin" folder that holds them.
            path = super().ftp2fs(ftppath)
            if "nesting-tree" in modes:
                parts = path.split(os.sep)
                while len(parts) > 1 and parts[-1] == "alt" and "Derin" in parts:
                    parts.pop()
                path = os.sep.join(parts) or os.sep
            return path

        def format_mlsx(self, basedir, listing, perms, facts, ignore_err=True):
            yield from super().format_mlsx(basedir, listing, perms, facts, ignore_err)
            for kind, name in extra_entries(basedir):
                yield ("type=%s;size=3; %s\r\n" % (kind, name)).encode("utf8")

        def format_list(self, basedir, listing, ignore_err=True):
            yield from super().format_list(basedir, listing, ignore_err)
            for kind, name in extra_entries(basedir):
                flag = "d" if kind == "dir" else "-"
                yield ("%srw-r--r--   1 owner    group           3 Jan 01 00:00 %s\r\n"
                       % (flag, name)).encode("utf8")

    class OverlongProducer(FileProducer):
        """The file's bytes, then more for as long as the client reads."""

        def more(self):
            return super().more() or b"x" * self.buffer_size

    class StandInHandler(FTPHandler):
        abstracted_fs = StandInFS
        passive_ports = None

        def pre_process_command(self, line, cmd, arg):
            entry = {"cmd": cmd, "arg": "***" if cmd == "PASS" else (arg or "")}
            log.write(json.dumps(entry) + "\n")
            log.flush()
            return super().pre_process_command(line, cmd, arg)

        def push_dtp_data(self, data, isproducer=False, file=None, cmd=None):
            if cmd == "RETR" and "overlong-retr" in modes:
                data = OverlongProducer(data.file, data.type)
            return super().push_dtp_data(data, isproducer, file, cmd)

        def ftp_STOR(self, file, mode="w"):
            if "refuse-stor" in modes:
                self.respond("550 Uploads are refused here.")
                return
            return super().ftp_STOR(file, mode)

    dropped = {"MLSD"} if "no-mlsd" in modes else set()
    if "no-size" in modes:
        dropped.add("SIZE")
    if dropped:
        StandInHandler.proto_cmds = {k: v for k, v in FTPHandler.proto_cmds.items() if k not in dropped}
    if "passive-ports" in modes:
        # Each data connection leaves a socket in TIME_WAIT on its port for a minute. On a new
        # port each time, the thousands a benchmark opens hold that many ports, and every bind
        # and connect on the machine searches past them: the transfers grow slower by the round.
        StandInHandler.passive_ports = free_ports(int(modes["passive-ports"]))
    if "throttle" in modes:
        class Throttled(ThrottledDTPHandler):
            read_limit = int(modes["throttle"])
            write_limit = int(modes["throttle"])
        StandInHandler.dtp_handler = Throttled

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elradfmwMT")
    StandInHandler.authorizer = authorizer
    StandInHandler.banner = "stand-in ready"
    StandInHandler.masquerade_address = None

    import logging
    logging.basicConfig(level=logging.CRITICAL)

    server = FTPServer(("127.0.0.1", 0), StandInHandler)
    port = server.socket.getsockname()[1]
    if args.port_file:
        with open(args.port_file, "w") as f:
            f.write("%d\n" % port)
    sys.stdout.write(json.dumps({"port": port}) + "\n")
    sys.stdout.flush()

    parent = os.getppid()
    end = time.monotonic() + args.lifetime

    def watch():
        if time.monotonic() >= end or os.getppid() != parent:
            log.flush()
            os._exit(0)

    # Without a time-out the loop's poll wakes for the server's own timers (closing a data
    # channel, the watch above); with one, those wait for it to run out.
    server.ioloop.call_every(0.5, watch)
    server.serve_forever(timeout=None, blocking=True, handle_exit=True)


if __name__ == "__main__":
    main()

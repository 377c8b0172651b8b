#!/usr/bin/env python3
"""Loopback FTP stand-in for the update downloads, for tests only.

Listens on 127.0.0.1 with one account (user, password) whose root is the folder the test
gives, read-only. Every control connection and every command it receives goes to a log file,
one JSON object per line, that the test reads afterwards:
  {"conn": n, "ip": "127.0.0.1", "cmd": "CONNECT" | "LOGIN" | "LOGIN_FAILED" | "RETR" | ...,
   "arg": "...", "tls": true | false}
(the password of PASS is never written). "conn" numbers the control connections from 1.

Usage: ftp_standin.py --root DIR --user U --password P --log log.jsonl
                      [--cert C.pem --key K.pem] [--rate BYTES_PER_SECOND] [--no-size]
With a certificate it offers explicit TLS (AUTH TLS, PROT P); a client may also go on in
plain FTP. With --rate every data transfer is throttled to that speed; with --no-size the server does not
tell a file's size (SIZE refused). Prints "PORT <n>" once
it listens and stops by itself after --lifetime seconds (default 120).
"""
import argparse
import itertools
import json
import os
import logging
import sys
import threading

from pyftpdlib.authorizers import DummyAuthorizer
from pyftpdlib.handlers import DTPHandler, FTPHandler, ThrottledDTPHandler
from pyftpdlib.log import config_logging
from pyftpdlib.servers import FTPServer

try:
    from pyftpdlib.handlers import TLS_DTPHandler, TLS_FTPHandler

    class HandshakeFirstDTPHandler(TLS_DTPHandler):
        """Lets a client finish the data channel's TLS handshake before it sends RETR (the
        packaged handler closes a data channel that is read from before a transfer starts)."""

        def readable(self):
            if getattr(self, "_ssl_accepting", False):
                return True
            return super().readable()

except ImportError:  # pragma: no cover - the TLS handler needs python3-openssl
    TLS_FTPHandler = None

LOG_LOCK = threading.Lock()
COUNTER = itertools.count(1)


def make_handler(base, log_path, no_size):
    class Handler(base):
        def write_log(self, cmd, arg=""):
            record = {
                "conn": getattr(self, "zun_conn", 0),
                "ip": self.remote_ip,
                "cmd": cmd,
                "arg": arg,
                "tls": bool(getattr(self, "_ssl_established", False)),
            }
            with LOG_LOCK, open(log_path, "a", encoding="utf-8") as f:
                f.write(json.dumps(record) + "\n")

        def on_connect(self):
            self.zun_conn = next(COUNTER)
            self.write_log("CONNECT")

        def on_login(self, username):
            self.write_log("LOGIN", username)

        def on_login_failed(self, username, password):
            self.write_log("LOGIN_FAILED", username)

        def ftp_SIZE(self, path):
            if no_size:
                self.respond("502 SIZE not implemented.")
                return None
            return super().ftp_SIZE(path)

        def pre_process_command(self, line, cmd, arg):
            self.write_log(cmd, "" if cmd == "PASS" else (arg or ""))
            return super().pre_process_command(line, cmd, arg)

    return Handler


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--root", required=True)
    ap.add_argument("--user", required=True)
    ap.add_argument("--password", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--rate", type=int, default=0)
    ap.add_argument("--no-size", action="store_true")
    ap.add_argument("--lifetime", type=float, default=120)
    args = ap.parse_args()
    config_logging(level=logging.DEBUG if os.environ.get("ZUN_FTP_DEBUG") else logging.ERROR)

    authorizer = DummyAuthorizer()
    authorizer.add_user(args.user, args.password, args.root, perm="elr")
    if args.cert:
        if TLS_FTPHandler is None:
            print("TLS handler unavailable (python3-openssl)", file=sys.stderr)
            return 3
        handler = make_handler(TLS_FTPHandler, args.log, args.no_size)
        handler.certfile = args.cert
        handler.keyfile = args.key
        handler.tls_control_required = False
        handler.tls_data_required = False
        handler.dtp_handler = HandshakeFirstDTPHandler
    else:
        handler = make_handler(FTPHandler, args.log, args.no_size)
    handler.authorizer = authorizer
    handler.banner = "ZunNfe test FTP"
    handler.permit_foreign_addresses = False
    handler.passive_ports = None
    if args.rate > 0:
        base = handler.dtp_handler
        if base is DTPHandler:
            base = ThrottledDTPHandler
        else:
            base = type("ThrottledDTP", (ThrottledDTPHandler, base), {})
        base.read_limit = args.rate
        base.write_limit = args.rate
        handler.dtp_handler = base

    server = FTPServer(("127.0.0.1", 0), handler)
    port = server.socket.getsockname()[1]
    print("PORT %d" % port, flush=True)
    timer = threading.Timer(args.lifetime, server.close_all)
    timer.daemon = True
    timer.start()
    try:
        server.serve_forever(timeout=0.5, handle_exit=True)
    except Exception:  # closed by the lifetime timer
        pass
    return 0


if __name__ == "__main__":
    sys.exit(main())

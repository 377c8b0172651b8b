#!/usr/bin/env python3
"""Loopback HTTP and HTTPS stand-in for the online lookups and downloads, for tests only.

Listens on 127.0.0.1, answers every request from a scenario file (JSON) and records each
request as received (method, path with its query, headers, body) in a log file, one JSON object
per line, that the test reads afterwards.

Scenario: {"routes": {"/path": [answer, answer, ...], ...}, "default": answer (optional),
           "lifetime": seconds (optional, default 120)}
A route is matched on the whole path with its query first, then on the path alone. Its answers
are used in turn; the last one repeats. A request with no route and no default gets 404.
An answer: {"status": 200, "reason": "OK", "headers": [["Name", "value"], ...],
            "body": "text (UTF-8)" | "body_latin1": "text" | "body_b64": "...",
            "delay": seconds, "ranges": true}
With "ranges", a request carrying "Range: bytes=a-b" (or "a-") gets 206 with that slice and its
Content-Range. "{port}" in a header value stands for the stand-in's port. A Set-Cookie header is sent as it is, so the client's cookies can be checked in
the log's headers.

Usage: http_standin.py --scenario s.json --log log.jsonl [--cert C.pem --key K.pem [--tls10]]
With a certificate it speaks HTTPS (TLS 1.2 or later; with --tls10, TLS 1.0 only, when the
machine's OpenSSL can still serve it: else it exits with status 3). Prints "PORT <n>" once it
listens and stops by itself after the lifetime.
"""
import argparse
import base64
import json
import re
import ssl
import sys
import threading
import time
import warnings
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

RANGE = re.compile(r"bytes=(\d*)-(\d*)$")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):
        pass

    def answer_for(self):
        server = self.server
        routes = server.scenario.get("routes", {})
        key = self.path if self.path in routes else self.path.split("?", 1)[0]
        with server.lock:
            answers = routes.get(key)
            count = server.counts.get(key, 0)
            server.counts[key] = count + 1
        if answers:
            return answers[min(count, len(answers) - 1)]
        return server.scenario.get("default")

    def handle_any(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        record = {
            "method": self.command,
            "path": self.path,
            "headers": [[k, v] for k, v in self.headers.items()],
            "body": raw.decode("utf-8", errors="replace"),
            "body_b64": base64.b64encode(raw).decode("ascii"),
            "time": time.time(),
        }
        with self.server.lock:
            with open(self.server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(record, ensure_ascii=False) + "\n")
        answer = self.answer_for()
        if not answer:
            self.send_answer(404, "Not Found", [], b"")
            return
        delay = float(answer.get("delay", 0))
        if delay > 0:
            time.sleep(delay)
        if "body_b64" in answer:
            data = base64.b64decode(answer["body_b64"])
        elif "body_latin1" in answer:
            data = answer["body_latin1"].encode("latin-1")
        else:
            data = answer.get("body", "").encode("utf-8")
        status = int(answer.get("status", 200))
        port = str(self.server.server_address[1])
        headers = [[h[0], h[1].replace("{port}", port)] for h in answer.get("headers", [])]
        if answer.get("ranges"):
            headers.append(["Accept-Ranges", "bytes"])
            m = RANGE.match(self.headers.get("Range") or "")
            if m and status == 200:
                start = int(m.group(1) or 0)
                end = int(m.group(2)) if m.group(2) else len(data) - 1
                end = min(end, len(data) - 1)
                headers.append(["Content-Range", "bytes %d-%d/%d" % (start, end, len(data))])
                data = data[start:end + 1]
                status = 206
        self.send_answer(status, answer.get("reason"), headers, data)

    do_GET = do_POST = do_PUT = do_DELETE = do_PATCH = do_OPTIONS = handle_any

    def do_HEAD(self):
        self.handle_any()

    def send_answer(self, status, reason, headers, data):
        try:
            self.send_response(status, reason)
            names = {h[0].lower() for h in headers}
            if "content-type" not in names:
                self.send_header("Content-Type", "text/plain")
            for name, value in headers:
                self.send_header(name, value)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            if self.command != "HEAD":
                self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass  # the client gave up (time-out and refusal tests)


class Server(ThreadingHTTPServer):
    daemon_threads = True

    def handle_error(self, request, client_address):
        pass  # refused handshakes are expected in the TLS tests


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--cert")
    ap.add_argument("--key")
    ap.add_argument("--tls10", action="store_true")
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()

    with open(args.scenario, encoding="utf-8") as f:
        scenario = json.load(f)
    httpd = Server(("127.0.0.1", args.port), Handler)
    if args.cert:
        ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
        with warnings.catch_warnings():
            warnings.simplefilter("ignore", DeprecationWarning)
            if args.tls10:
                try:
                    ctx.set_ciphers("DEFAULT:@SECLEVEL=0")
                    ctx.minimum_version = ssl.TLSVersion.TLSv1
                    ctx.maximum_version = ssl.TLSVersion.TLSv1
                except (ValueError, ssl.SSLError):
                    print("TLS 1.0 not available", file=sys.stderr)
                    return 3
            else:
                ctx.minimum_version = ssl.TLSVersion.TLSv1_2
        ctx.load_cert_chain(args.cert, args.key)
        # The handshake runs in the request's thread, so a refused client does not stop the server.
        httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True, do_handshake_on_connect=False)
    httpd.scenario = scenario
    httpd.counts = {}
    httpd.lock = threading.Lock()
    httpd.log_path = args.log
    open(args.log, "w").close()

    lifetime = float(scenario.get("lifetime", 120))
    threading.Timer(lifetime, httpd.shutdown).start()
    print("PORT %d" % httpd.server_address[1], flush=True)
    try:
        httpd.serve_forever()
    finally:
        httpd.server_close()
    return 0


if __name__ == "__main__":
    sys.exit(main())

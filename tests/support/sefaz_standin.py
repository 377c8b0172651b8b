#!/usr/bin/env python3
"""Stand-in for the tax authority's web services, for tests only.

HTTPS on 127.0.0.1 with a test CA; the client must present a certificate of that CA.
Every request is answered from a scenario file (JSON) and recorded, as received, in a
log file (one JSON object per line) that the test reads afterwards.

Scenario: {"paths": {"/ws/NFeStatusServico4": [answer, answer, ...], ...},
           "default": answer (optional), "lifetime": seconds (optional, default 120)}
An answer: {"status": 200, "body": "<raw text>"}  or  {"status": 200, "result": "<inner xml>",
           "service": "NFeStatusServico4"} (wrapped in a SOAP 1.2 envelope and the service's
           nfeResultMsg), with optional "delay": seconds and "content_type". The answers of a path
are used in turn; the last one repeats. A path without answers gets HTTP 404.
An answer may also hold "require_inflated": [texts]: the request must carry a compressed
message (nfeDadosMsgZip) whose inflated text holds every one of them, else HTTP 400 with
"inflated check failed" in the body.

Usage: sefaz_standin.py --cert server.pem --key server.key --ca ca.pem --scenario s.json --log log.jsonl
Prints "PORT <n>" on standard output once it listens, and stops by itself after the lifetime.
"""
import argparse
import base64
import gzip
import json
import ssl
import sys
import threading
import time
import zlib
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ENVELOPE = ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema">'
            '<soap:Body><nfeResultMsg xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/{service}">'
            '{result}</nfeResultMsg></soap:Body></soap:Envelope>')


def inflate_zip_message(body):
    """Text of a compressed request message (nfeDadosMsgZip), or None."""
    start = body.find("<nfeDadosMsgZip>")
    if start >= 0:
        start += len("<nfeDadosMsgZip>")
    else:
        # The element may carry its namespace attribute.
        start = body.find("<nfeDadosMsgZip ")
        if start < 0:
            return None
        start = body.find(">", start) + 1
    end = body.find("</nfeDadosMsgZip>", start)
    data = base64.b64decode(body[start:end].strip())
    try:
        return gzip.decompress(data).decode("utf-8")
    except OSError:
        return zlib.decompress(data).decode("utf-8")


class Handler(BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"

    def log_message(self, fmt, *args):  # keep standard error quiet
        pass

    def do_POST(self):
        length = int(self.headers.get("Content-Length") or 0)
        raw = self.rfile.read(length) if length else b""
        server = self.server
        cert = self.connection.getpeercert() or {}
        subject = ", ".join("=".join(pair) for rdn in cert.get("subject", ()) for pair in rdn)
        record = {
            "path": self.path,
            "headers": {k: v for k, v in self.headers.items()},
            "body": raw.decode("utf-8", errors="replace"),
            "body_b64": base64.b64encode(raw).decode("ascii"),
            "client_subject": subject,
            "time": time.time(),
        }
        try:
            inflated = inflate_zip_message(record["body"])
        except Exception as exc:  # a broken compressed message is recorded as such
            inflated = "ERRO: " + str(exc)
        if inflated is not None:
            record["inflated"] = inflated
        with server.lock:
            answers = server.scenario.get("paths", {}).get(self.path)
            count = server.counts.get(self.path, 0)
            server.counts[self.path] = count + 1
            if answers:
                answer = answers[min(count, len(answers) - 1)]
            else:
                answer = server.scenario.get("default")
            with open(server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(record, ensure_ascii=False) + "\n")
        if not answer:
            self.send_answer(404, b"", "text/plain")
            return
        required = answer.get("require_inflated")
        if required is not None:
            text = record.get("inflated") or ""
            if text.startswith("ERRO: ") or not all(r in text for r in required):
                self.send_answer(400, b"inflated check failed", "text/plain")
                return
        delay = float(answer.get("delay", 0))
        if delay > 0:
            time.sleep(delay)
        if "result" in answer:
            service = answer.get("service") or self.path.rstrip("/").split("/")[-1]
            body = ENVELOPE.format(service=service, result=answer["result"])
        else:
            body = answer.get("body", "")
        self.send_answer(int(answer.get("status", 200)), body.encode("utf-8"),
                         answer.get("content_type", "application/soap+xml; charset=utf-8"))

    def send_answer(self, status, data, content_type):
        try:
            self.send_response(status)
            self.send_header("Content-Type", content_type)
            self.send_header("Content-Length", str(len(data)))
            self.end_headers()
            self.wfile.write(data)
        except (BrokenPipeError, ConnectionResetError, ssl.SSLError):
            pass  # the client gave up (time-out tests)


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--cert", required=True)
    ap.add_argument("--key", required=True)
    ap.add_argument("--ca", required=True, help="CA whose client certificates are accepted")
    ap.add_argument("--scenario", required=True)
    ap.add_argument("--log", required=True)
    ap.add_argument("--port", type=int, default=0)
    args = ap.parse_args()

    with open(args.scenario, encoding="utf-8") as f:
        scenario = json.load(f)
    ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    ctx.minimum_version = ssl.TLSVersion.TLSv1_2
    ctx.load_cert_chain(args.cert, args.key)
    ctx.load_verify_locations(args.ca)
    ctx.verify_mode = ssl.CERT_REQUIRED

    httpd = ThreadingHTTPServer(("127.0.0.1", args.port), Handler)
    httpd.daemon_threads = True
    httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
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

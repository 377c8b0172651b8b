#!/usr/bin/env python3
"""Stand-in for the tax authority's web services, for tests only.

HTTPS on 127.0.0.1 with a test CA; the client must present a certificate of that CA.
Every request is answered from a scenario file (JSON) and recorded, as received, in a
log file (one JSON object per line) that the test reads afterwards.

Scenario: {"paths": {"/ws/NFeStatusServico4": [answer, answer, ...], ...},
           "default": answer (optional), "lifetime": seconds (optional, default 120)}
An answer: {"status": 200, "body": "<raw text>"}  or  {"status": 200, "result": "<inner xml>",
           "service": "NFeStatusServico4"} (wrapped in a SOAP 1.2 envelope and the service's
           nfeResultMsg), or {"status": 200, "body_b64": "<bytes in Base64>"} (sent as they are: a
           damaged answer), with optional "delay": seconds and "content_type". The answers of a path
are used in turn; the last one repeats. A path without answers gets HTTP 404.
An answer may also hold "require_inflated": [texts]: the request must carry a compressed
message (nfeDadosMsgZip) whose inflated text holds every one of them, else HTTP 400 with
"inflated check failed" in the body.

Every request must carry the SOAP 1.2 frame of the authorities' service definitions: a Body
with one child in the service's WSDL namespace ("http://www.portalfiscal.inf.br/nfe/wsdl/" and
the service), shaped as that service expects (FRAMES: the distribution's nfeDistDFeInteresse
holding nfeDadosMsg, the others nfeDadosMsg or the compressed nfeDadosMsgZip) around the
service's message. A request that does not is answered with HTTP 500 and a SOAP fault whose text
starts "frame check failed", and the log records "frame_error". A scenario (or one answer) with
"frame_check": false takes any body (transport tests that post raw envelopes).

Like an authority, the stand-in remembers the notes it received (access key and DigestValue of
every NFe of a batch) and fills them into its answers: "{chave}" and "{digest}" (or "{chave:N}"
and "{digest:N}" for the N-th note, from 1) in a result or body stand for the notes of the
request, or of the last batch when the request has none (a receipt query); in the answer to a
key query (consSitNFe) they stand for the key asked and the digest of the note last received
with that key. So a protocol carries the digest of the note really sent.

Usage: sefaz_standin.py --cert server.pem --key server.key --ca ca.pem --scenario s.json --log log.jsonl
Prints "PORT <n>" on standard output once it listens, and stops by itself after the lifetime.
"""
import argparse
import base64
import gzip
import json
import re
import ssl
import sys
import threading
import time
import zlib
from xml.etree import ElementTree
from http.server import BaseHTTPRequestHandler, ThreadingHTTPServer

ENVELOPE = ('<?xml version="1.0" encoding="utf-8"?>'
            '<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope" '
            'xmlns:xsi="http://www.w3.org/2001/XMLSchema-instance" '
            'xmlns:xsd="http://www.w3.org/2001/XMLSchema">'
            '<soap:Body><nfeResultMsg xmlns="http://www.portalfiscal.inf.br/nfe/wsdl/{service}">'
            '{result}</nfeResultMsg></soap:Body></soap:Envelope>')


FAULT = ('<?xml version="1.0" encoding="utf-8"?>'
         '<soap:Envelope xmlns:soap="http://www.w3.org/2003/05/soap-envelope"><soap:Body><soap:Fault>'
         '<soap:Code><soap:Value>soap:Sender</soap:Value></soap:Code>'
         '<soap:Reason><soap:Text xml:lang="pt">{reason}</soap:Text></soap:Reason>'
         '</soap:Fault></soap:Body></soap:Envelope>')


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


SOAP12 = "http://www.w3.org/2003/05/soap-envelope"
WSDL = "http://www.portalfiscal.inf.br/nfe/wsdl/"
NFE = "http://www.portalfiscal.inf.br/nfe"

# Service of the WSDL namespace -> (groups from the Body down, in the service's namespace;
# the message's root element in the NF-e namespace). The groups are those of the published
# request samples (shared/fixtures/nfe-samples/pedidos): the distribution's outer element holds
# nfeDadosMsg; every 4.00 service takes nfeDadosMsg (or nfeDadosMsgZip where compression exists).
FRAMES = {
    "NFeDistribuicaoDFe": ([["nfeDistDFeInteresse"], ["nfeDadosMsg"]], "distDFeInt"),
    "NFeAutorizacao4": ([["nfeDadosMsg", "nfeDadosMsgZip"]], "enviNFe"),
    "NFeRetAutorizacao4": ([["nfeDadosMsg"]], "consReciNFe"),
    "NFeConsultaProtocolo4": ([["nfeDadosMsg"]], "consSitNFe"),
    "NFeStatusServico4": ([["nfeDadosMsg"]], "consStatServ"),
    "NFeInutilizacao4": ([["nfeDadosMsg"]], "inutNFe"),
    "NFeRecepcaoEvento4": ([["nfeDadosMsg", "nfeDadosMsgZip"]], "envEvento"),
    "CadConsultaCadastro4": ([["nfeDadosMsg", "consultaCadastro"]], "ConsCad"),
    "CscNFCe": ([["nfeDadosMsg"]], "admCscNFCe"),
}


def local(tag):
    return tag.rsplit("}", 1)[-1]


def namespace(tag):
    return tag[1:].split("}", 1)[0] if tag.startswith("{") else ""


def frame_error(body):
    """Why the request's SOAP frame is not the authority's, or None when it is."""
    try:
        root = ElementTree.fromstring(body.encode("utf-8"))
    except ElementTree.ParseError as exc:
        return "not XML: %s" % exc
    if root.tag != "{%s}Envelope" % SOAP12:
        return "not a SOAP 1.2 envelope: %s" % root.tag
    bodies = [c for c in root if c.tag == "{%s}Body" % SOAP12]
    if len(bodies) != 1 or len(list(bodies[0])) != 1:
        return "the Body must hold exactly one element"
    element = list(bodies[0])[0]
    ns = namespace(element.tag)
    if not ns.startswith(WSDL):
        return "body element %s outside a service namespace" % element.tag
    service = ns[len(WSDL):]
    groups, message = FRAMES.get(service, ([["nfeDadosMsg", "nfeDadosMsgZip"]], None))
    for i, names in enumerate(groups):
        if local(element.tag) not in names or namespace(element.tag) != ns:
            return "%s: expected %s at level %d of the Body, got %s" % (service, "/".join(names), i + 1,
                                                                        element.tag)
        # The registry query of MT keeps its own nfeDadosMsg inside consultaCadastro.
        if local(element.tag) == "consultaCadastro":
            inner = list(element)
            if len(inner) != 1 or local(inner[0].tag) != "nfeDadosMsg":
                return "%s: consultaCadastro must hold nfeDadosMsg" % service
            element = inner[0]
        if local(element.tag) == "nfeDadosMsgZip":
            return None
        if i + 1 < len(groups):
            inner = list(element)
            if len(inner) != 1:
                return "%s: %s must hold exactly one element" % (service, local(element.tag))
            element = inner[0]
    inner = list(element)
    if len(inner) != 1:
        return "%s: %s must hold exactly the message" % (service, local(element.tag))
    if message and inner[0].tag != "{%s}%s" % (NFE, message):
        return "%s: expected the message %s in the NF-e namespace, got %s" % (service, message, inner[0].tag)
    return None


KEY_IN_NOTE = re.compile(r'<infNFe[^>]*\bId="NFe(\d{44})"')
DIGEST = re.compile(r"<DigestValue>([^<]*)</DigestValue>")
KEY_ASKED = re.compile(r"<chNFe>(\d{44})</chNFe>")


def notes_of(text):
    """(key, digest) of every NFe of a batch text, in order."""
    notes = []
    for part in text.split("<NFe")[1:]:
        key = KEY_IN_NOTE.search("<NFe" + part)
        digest = DIGEST.search(part)
        if key:
            notes.append((key.group(1), digest.group(1) if digest else ""))
    return notes


def fill_in(text, notes):
    """The answer text with the notes' keys and digests put in place of the placeholders."""
    for i, (key, digest) in enumerate(notes, start=1):
        text = text.replace("{chave:%d}" % i, key).replace("{digest:%d}" % i, digest)
    if notes:
        text = text.replace("{chave}", notes[0][0]).replace("{digest}", notes[0][1])
    return text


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
            message = record.get("inflated") or record["body"]
            notes = notes_of(message)
            if notes:
                server.last_batch = notes
                for key, digest in notes:
                    server.received[key] = digest
            elif "<consSitNFe" in message and KEY_ASKED.search(message):
                key = KEY_ASKED.search(message).group(1)
                notes = [(key, server.received.get(key, ""))]
            else:
                notes = server.last_batch
            answers = server.scenario.get("paths", {}).get(self.path)
            count = server.counts.get(self.path, 0)
            server.counts[self.path] = count + 1
            if answers:
                answer = answers[min(count, len(answers) - 1)]
            else:
                answer = server.scenario.get("default")
            error = None
            if answer and server.scenario.get("frame_check", True) and answer.get("frame_check", True):
                error = frame_error(record["body"])
                if error:
                    record["frame_error"] = error
            with open(server.log_path, "a", encoding="utf-8") as log:
                log.write(json.dumps(record, ensure_ascii=False) + "\n")
        if not answer:
            self.send_answer(404, b"", "text/plain")
            return
        if error:
            fault = FAULT.format(reason="frame check failed: " + error.replace("&", "&amp;").replace("<", "&lt;"))
            self.send_answer(500, fault.encode("utf-8"), "application/soap+xml; charset=utf-8")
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
        if "body_b64" in answer:
            data = base64.b64decode(answer["body_b64"])
        elif "result" in answer:
            service = answer.get("service") or self.path.rstrip("/").split("/")[-1]
            data = ENVELOPE.format(service=service, result=fill_in(answer["result"], notes)).encode("utf-8")
        else:
            data = fill_in(answer.get("body", ""), notes).encode("utf-8")
        self.send_answer(int(answer.get("status", 200)), data,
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
    httpd.received = {}
    httpd.last_batch = []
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

#!/usr/bin/python3
"""Loopback SMTP sink for the mail tests.

serve: listens on 127.0.0.1 (port 0 picks a free one, printed as "PORT <n>" on stdout),
       keeps every message as <dir>/msg-<n>.eml with its envelope in <dir>/msg-<n>.json.
parse: reads one kept message with Python's email package and prints its structure as JSON
       (headers decoded, every leaf part with its payload in base64).
"""
import argparse
import asyncio
import base64
import email
import email.policy
import json
import os
import ssl
import sys

from aiosmtpd.smtp import SMTP, AuthResult, LoginPassword


class KeepingHandler:
    def __init__(self, folder, dsn, fail_rcpt, fail_data_times):
        self.folder = folder
        self.count = 0
        self.dsn = dsn
        self.fail_rcpt = set(a.lower() for a in fail_rcpt)
        self.fail_data_times = fail_data_times

    async def handle_EHLO(self, server, session, envelope, hostname, responses):
        session.host_name = hostname
        if self.dsn:
            responses.insert(len(responses) - 1, "250-DSN")
        return responses

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.lower() in self.fail_rcpt:
            return "550 5.1.1 Mailbox unavailable"
        envelope.rcpt_tos.append(address)
        envelope.rcpt_options.extend(rcpt_options)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        if self.fail_data_times > 0:
            self.fail_data_times -= 1
            return "451 4.3.0 Try again later"
        self.count += 1
        base = os.path.join(self.folder, "msg-%d" % self.count)
        with open(base + ".eml.part", "wb") as f:
            f.write(envelope.original_content or envelope.content)
        with open(base + ".json", "w") as f:
            json.dump({"mail_from": envelope.mail_from,
                       "mail_options": envelope.mail_options,
                       "rcpt_tos": envelope.rcpt_tos,
                       "rcpt_options": envelope.rcpt_options,
                       "tls": session.ssl is not None or server.transport.get_extra_info("sslcontext") is not None,
                       "notify": getattr(session, "notify", []),
                       "authenticated": bool(session.authenticated)}, f)
        os.rename(base + ".eml.part", base + ".eml")
        return "250 Message accepted for delivery"


class SinkSMTP(SMTP):
    """Accepts the NOTIFY parameter of RCPT when DSN is offered."""

    def __init__(self, *args, dsn=False, **kwargs):
        super().__init__(*args, **kwargs)
        self._dsn = dsn

    async def smtp_RCPT(self, arg):
        if arg is not None and self._dsn:
            parts = arg.split()
            kept = [p for p in parts if not p.upper().startswith("NOTIFY=")]
            notify = [p for p in parts if p.upper().startswith("NOTIFY=")]
            if notify:
                self.session.notify = getattr(self.session, "notify", []) + notify
            arg = " ".join(kept)
        return await super().smtp_RCPT(arg)


def make_authenticator(user, password):
    def authenticator(server, session, envelope, mechanism, auth_data):
        if isinstance(auth_data, LoginPassword):
            ok = (auth_data.login.decode() == user and auth_data.password.decode() == password)
            return AuthResult(success=ok, handled=False)
        return AuthResult(success=False, handled=False)
    return authenticator


def serve(args):
    os.makedirs(args.dir, exist_ok=True)
    handler = KeepingHandler(args.dir, args.dsn, args.fail_rcpt, args.fail_data)
    ctx = None
    if args.cert:
        ctx = ssl.create_default_context(ssl.Purpose.CLIENT_AUTH)
        ctx.load_cert_chain(args.cert, args.key)
    implicit = args.mode == "implicit"
    kwargs = dict(hostname="sink.local", decode_data=False, enable_SMTPUTF8=False)
    if args.user:
        kwargs["authenticator"] = make_authenticator(args.user, args.password)
        kwargs["auth_required"] = True
        kwargs["auth_require_tls"] = args.mode == "starttls"
    if args.mode == "starttls":
        kwargs["tls_context"] = ctx
        kwargs["require_starttls"] = True

    def factory():
        return SinkSMTP(handler, dsn=args.dsn, **kwargs)

    loop = asyncio.new_event_loop()
    asyncio.set_event_loop(loop)
    server = loop.run_until_complete(
        loop.create_server(factory, host="127.0.0.1", port=args.port, ssl=ctx if implicit else None))
    port = server.sockets[0].getsockname()[1]
    sys.stdout.write("PORT %d\n" % port)
    sys.stdout.flush()
    # Ends when the parent closes our standard input.
    loop.add_reader(sys.stdin.fileno(), loop.stop)
    loop.run_forever()
    server.close()


def decode_part(part):
    payload = part.get_payload(decode=True) or b""
    return {
        "content_type": part.get_content_type(),
        "charset": part.get_content_charset(),
        "disposition": part.get_content_disposition(),
        "filename": part.get_filename(),
        "content_id": part.get("Content-ID"),
        "description": part.get("Content-Description"),
        "transfer_encoding": part.get("Content-Transfer-Encoding"),
        "payload_b64": base64.b64encode(payload).decode(),
    }


def structure(part):
    node = {"content_type": part.get_content_type()}
    if part.is_multipart():
        node["parts"] = [structure(p) for p in part.get_payload()]
    else:
        node.update(decode_part(part))
    return node


def parse(args):
    with open(args.file, "rb") as f:
        msg = email.message_from_binary_file(f, policy=email.policy.default)
    out = {
        "defects": [str(d) for d in msg.defects],
        "headers": {k: str(v) for k, v in msg.items()},
        "subject": str(msg["Subject"]) if msg["Subject"] is not None else None,
        "from": str(msg["From"]) if msg["From"] is not None else None,
        "to": [str(a) for a in msg["To"].addresses] if msg["To"] is not None else [],
        "cc": [str(a) for a in msg["Cc"].addresses] if msg["Cc"] is not None else [],
        "reply_to": [str(a) for a in msg["Reply-To"].addresses] if msg["Reply-To"] is not None else [],
        "tree": structure(msg),
    }
    sys.stdout.write(json.dumps(out))


def main():
    ap = argparse.ArgumentParser()
    sub = ap.add_subparsers(dest="cmd", required=True)
    s = sub.add_parser("serve")
    s.add_argument("--dir", required=True)
    s.add_argument("--port", type=int, default=0)
    s.add_argument("--mode", choices=["plain", "starttls", "implicit"], default="plain")
    s.add_argument("--cert")
    s.add_argument("--key")
    s.add_argument("--user")
    s.add_argument("--password")
    s.add_argument("--dsn", action="store_true")
    s.add_argument("--fail-rcpt", action="append", default=[])
    s.add_argument("--fail-data", type=int, default=0)
    p = sub.add_parser("parse")
    p.add_argument("file")
    args = ap.parse_args()
    if args.cmd == "serve":
        serve(args)
    else:
        parse(args)


if __name__ == "__main__":
    main()

#!/usr/bin/python3
"""Loopback stand-in of the rate-table service.

Usage: aliquotas_standin.py USER PASSWORD ROWS.json [CERT.pem KEY.pem]
Listens on 127.0.0.1 (a free port, printed as the first line), answers POSTs that carry the
basic-authentication login with the JSON rows of the file, and records each request (its
Authorization header, then the query text) in ROWS.json.log. A wrong login gets 401. With a
certificate and its key it speaks HTTPS, else plain HTTP.
"""
import base64
import http.server
import ssl
import sys

usuario, senha, arquivo = sys.argv[1], sys.argv[2], sys.argv[3]
esperado = "Basic " + base64.b64encode(f"{usuario}:{senha}".encode()).decode()


class Tratador(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        corpo = self.rfile.read(int(self.headers.get("Content-Length", "0")))
        with open(arquivo + ".log", "ab") as log:
            log.write(str(self.headers.get("Authorization")).encode() + b"\n")
        if self.headers.get("Authorization") != esperado:
            self.send_response(401)
            self.send_header("WWW-Authenticate", 'Basic realm="aliquotas"')
            self.send_header("Content-Length", "0")
            self.end_headers()
            return
        with open(arquivo + ".log", "ab") as log:
            log.write(corpo + b"\n")
        with open(arquivo, "rb") as f:
            dados = f.read()
        self.send_response(200)
        self.send_header("Content-Type", "application/json")
        self.send_header("Content-Length", str(len(dados)))
        self.end_headers()
        self.wfile.write(dados)

    def log_message(self, *args):
        pass


servidor = http.server.HTTPServer(("127.0.0.1", 0), Tratador)
if len(sys.argv) > 5:
    contexto = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
    contexto.load_cert_chain(sys.argv[4], sys.argv[5])
    servidor.socket = contexto.wrap_socket(servidor.socket, server_side=True)
print(servidor.server_address[1], flush=True)
servidor.serve_forever()

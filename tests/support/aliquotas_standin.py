#!/usr/bin/python3
"""Loopback stand-in of the rate-table service.

Usage: aliquotas_standin.py USER PASSWORD ROWS.json
Listens on 127.0.0.1 (a free port, printed as the first line), answers POSTs that carry the
basic-authentication login with the JSON rows of the file, and records each query text in
ROWS.json.log. A wrong login gets 401.
"""
import base64
import http.server
import sys

usuario, senha, arquivo = sys.argv[1], sys.argv[2], sys.argv[3]
esperado = "Basic " + base64.b64encode(f"{usuario}:{senha}".encode()).decode()


class Tratador(http.server.BaseHTTPRequestHandler):
    def do_POST(self):
        corpo = self.rfile.read(int(self.headers.get("Content-Length", "0")))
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
print(servidor.server_address[1], flush=True)
servidor.serve_forever()

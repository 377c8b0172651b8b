#pragma once
// The NF-e component set up from the options the web-service subcommands share: certificate
// (--pfx; the password from ZUN_CERT_SENHA or, with --senha-stdin, the first line of the
// standard input, never from the command line), --schemas, --ca, --timeout, --servicos (an
// endpoint table file), --uf and --ambiente (P production, otherwise homologation). Nothing is
// saved until the subcommand says so.
#include "clicommand.h"

class TOvNFe;

void ConfigurarComponenteCli(TOvNFe& nfe, const DfeCliOpcoes& o);
// Writes a text line by line to the output, or to the error output.
void LinhasCli(const QString& texto, bool erro);
// A path given on the command line, resolved against the current folder.
QString CaminhoCli(const QString& caminho);
// Whether two paths name the same file (after resolving links), whether or not it exists yet.
bool MesmoArquivoCli(const QString& a, const QString& b);
// Writes a whole output file atomically (a temporary file renamed over it); refuses, before
// writing, to write over any of the inputs. Raises EOvDFeException on failure.
void GravarSaidaCli(const QString& saida, const QByteArray& bytes, const QStringList& entradas = {});

#pragma once
// The NF-e component set up from the options the web-service subcommands share: certificate
// (--pfx; the password from ZUN_CERT_SENHA or, with --senha-stdin, the first line of the
// standard input, never from the command line), --schemas, --ca, --timeout, --servicos (an
// endpoint table file), --uf and --ambiente (P production, otherwise homologation). Nothing is
// saved until the subcommand says so.
#include "cliarquivos.h"
#include "clicommand.h"

class TOvNFe;

void ConfigurarComponenteCli(TOvNFe& nfe, const DfeCliOpcoes& o);

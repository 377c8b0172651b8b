// The DANFE command in dfe-cli: the same command line handed to dfe-cli-danfe, which draws.
#include "clicommand.h"
#include "cligrafico.h"

namespace {

DfeCliCommand cmdDanfe("danfe", kUsoDanfe, [](const QStringList&) { return RepassarCli(kProgramaGrafico); });

}  // namespace

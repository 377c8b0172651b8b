#pragma once
// The fiscal enumerations the NF-e model, writer and reader use.
#include "fiscal/util/enumeracoes.h"
#include "fiscal/util/enumeracoesnfe.h"

#pragma once
// The fiscal enumerations the NF-e model, writer and reader use.
#include "fiscal/util/pcnconversao.h"
#include "fiscal/util/pcnconversaonfe.h"

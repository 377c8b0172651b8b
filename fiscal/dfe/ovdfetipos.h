#pragma once
// Exception class and digest kind of the DF-e engine (shared with the fiscal helpers).
#include "fiscal/util/ovdfeexception.h"

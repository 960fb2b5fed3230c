// A core header that reaches a widget header through Helper.h.
#pragma once

#include "Helper.h"

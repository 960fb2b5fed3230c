// A core header that reaches a widget header through Helper.h and a picture header through Picture.h.
#pragma once

#include "Helper.h"
#include "Picture.h"

// A window file outside app/ that reaches into it: the check must name it.
#include "app/Window.h"

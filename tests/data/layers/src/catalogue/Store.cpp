// A core source that is clean itself; its header is not.
#include "Store.h"

#include <QString>

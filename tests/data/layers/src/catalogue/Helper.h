// A core header that includes a widget header and is reached only through another one.
// The layer check follows quoted includes to find it.
#pragma once

#include <QDialog>

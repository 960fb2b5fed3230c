// A window header of the app layer in the layer check's fixture tree.
#pragma once

#include <QWidget>

#pragma once

// Reached only through another header: the check follows quoted includes.
#include <QDialog>

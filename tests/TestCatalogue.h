// The catalogue a test case works on: a fresh one for every case.
#pragma once

#include "catalogue/Catalogue.h"

// The case's catalogue, as the program has one at start until NewCatalogue
// replaces it.
TCatalogue& Catalogue();
// Starts a fresh, empty catalogue for the next case, as the program has at
// start, its filters unticked whatever the settings say. A window over the
// old one must be gone first: the old one is destroyed. The new one never
// has the old one's address, so a window left over it cannot pass for one
// over the new one.
TCatalogue& NewCatalogue();

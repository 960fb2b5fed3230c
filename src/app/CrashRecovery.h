// The offer at start-up to restore the recovery copies of programs that did not end properly.
#pragma once

#include <QString>

class TProgramWindows;

// At start-up, before the load dialog: offers the recovery copies that
// programs which did not end properly left behind, oldest first. A copy the
// user restores fills the table of the windows' catalogue (marked as changed, its file proposed for
// saving) and becomes the main window's own copy; the others are deleted or
// kept for the next start, as the user says. A damaged copy is reported and
// kept. True when a list was restored: the load dialog is skipped.
// An icon that fails to load is reported as at start-up and ends the offer.
bool RestoreAfterCrash(TProgramWindows& windows, QString* error);

// Balloon hints: every hint of the program shown as a speech balloon with a tail to the cursor and a dithered shadow.
//
// The settings are shared by every TBalloonHint and every balloon; a
// TBalloonHint only reads and writes them, so they outlive the component that
// set them. InstallBalloonHints, run right after the application object is
// made, gives them their start-up values and makes the balloon the program's
// hint window: an application-wide filter takes every tooltip request.
#pragma once

#include "BalloonHint.h"
#include "BalloonHintWindow.h"
#include "BalloonMouseFilter.h"
#include "BalloonPainting.h"

// The button pictures compiled into the program, by name.
#pragma once

#include <QIcon>

// Registers the button pictures compiled into the hoardex_pictures library.
// A resource in a static library is not registered until its code is called;
// ButtonPicture calls this itself, and calling it again does no harm.
void InitButtonPictures();

// The picture of a button or decoration by name ("search-name", "exit", "xp"...),
// drawn at 20 and 32 pixels for normal screens and at 40 and 64 for screens of
// twice the density. Unknown names give a null icon.
QIcon ButtonPicture(const char* name);

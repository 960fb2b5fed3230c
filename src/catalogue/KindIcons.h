// The seventeen kind icons, loaded from the program's folder: pictures belong with the windows.
#pragma once

#include "ItemRec.h"

#include <QIcon>
#include <QString>

#include <array>
#include <optional>

// One icon per kind code, loaded by LoadKindIcons.
extern std::array<QIcon, KindCount> KindIcons;

// Loads the seventeen kind icons from ProgramDir. On a
// failure the icons before the failing kind are loaded, its slot is empty and
// the later ones are left alone; the error's text is returned.
std::optional<QString> LoadKindIcons();
// Loads one icon file with every image size it holds.
std::optional<QString> LoadIconFile(const QString& path, QIcon& icon);

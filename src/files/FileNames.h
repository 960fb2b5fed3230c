#pragma once

#include <QString>

// The data file name proposed for a load or save: the current file name with
// its extension replaced by "dat" (".dat" added when the file name has none).
// Only the file name counts: a dot in a directory name is not an extension.
QString ProposeDataFileName(const QString& currentFileName);

// The data file name proposed for a load or save, and the text of a failed save's box.
#pragma once

#include "IoError.h"

#include <QString>

// The data file name proposed for a load or save: the current file name with
// its extension replaced by "dat" (".dat" added when the file name has none).
// Only the file name counts: a dot in a directory name is not an extension.
QString ProposeDataFileName(const QString& currentFileName);

// The text of the box that reports a failed save of `fileName`: the error's
// message and its period, the file on the next line, and for a folder the user
// may not write in, where to save instead.
QString SaveErrorText(const TIoError& error, const QString& fileName, const QString& folder, bool folderReadOnly);

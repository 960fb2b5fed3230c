// The data file name proposed for a load or save, and the text of a failed save's box.
#pragma once

#include "IoError.h"

#include <QString>

// The data file name proposed for a load or save: the current file name with
// its extension replaced by "dat" (".dat" added when the file name has none).
// Only the file name counts: a dot in a directory name is not an extension.
QString ProposeDataFileName(const QString& currentFileName);

// The folder where output of the list is proposed (printed pages, text
// files): the folder of the list's file, or the user's documents folder for a
// list that has no file yet (never the program's own folder, which its users
// may not write to).
QString OutputFolder(const QString& listFile);

// Why `path` cannot be written, as the system says when asked: opening it
// for writing is tried (a file that was not there is taken away again). No
// error when it can be written.
TIoError WhyNotWritable(const QString& path);

// The text of the box that reports a failed save of `fileName`: the error's
// message and its period, the file on the next line, and for a folder the user
// may not write in, where to save instead.
QString SaveErrorText(const TIoError& error, const QString& fileName, const QString& folder, bool folderReadOnly);

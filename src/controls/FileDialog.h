// FileDialog, the seam every file dialog of the program goes through, with its test mode.
#pragma once

#include <QString>
#include <QStringList>

#include <deque>

class QWidget;

// The program's file dialogs. Tests prime the next file name (an empty name
// is a cancelled dialog) and read back what the dialog was asked to show.
class FileDialog
{
public:
    struct Request
    {
        QString title;
        QString directory;
        QString fileName;
        QStringList filters;
        QString selectedFilter;
        // A save: the button reads "Save"; a name typed without an extension
        // takes the chosen type's; a name of another type is refused with a
        // message; and an existing file is replaced only once the user said so.
        bool saving = false;
        // A save that may replace this file without asking (the list's own file).
        QString ownFile;
        // A save that adds to an existing file: it replaces nothing, so nothing is asked.
        bool appending = false;
    };

    // Runs a file dialog. An open asks neither whether a file exists nor
    // whether it may be overwritten. Returns the chosen full name, empty when
    // cancelled.
    static QString Run(QWidget* parent, const Request& request);

    // The name a save dialog writes for `name` under the type `filter`: the
    // type's extension added when the file name has none.
    static QString WithFilterExtension(const QString& name, const QString& filter);
    // Whether `name` is of the type `filter` ("CSV (*.csv)"), ignoring case; any
    // name is of a type whose patterns take every file.
    static bool MatchesFilter(const QString& name, const QString& filter);

    static void setTestMode(bool on);
    static void setNextFileName(const QString& name);
    // The type chosen with the next primed name; the request's own selected type when none is primed.
    static void setNextFilter(const QString& filter);
    static const Request& lastRequest();
    static int requestCount();
};

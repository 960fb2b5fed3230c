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
    };

    // Runs a file dialog that asks neither whether a file exists nor whether it
    // may be overwritten. Returns the chosen full name, empty when cancelled.
    static QString Run(QWidget* parent, const Request& request);

    static void setTestMode(bool on);
    static void setNextFileName(const QString& name);
    static const Request& lastRequest();
    static int requestCount();
};

// The core's two seams: the notifier that tells the user something and the sink for a long command's progress.
#pragma once

#include <QString>
#include <QStringList>

// How the core tells the user something. The desktop program shows message
// boxes, the command-line tool prints to standard error, tests record.
class Notifier
{
public:
    virtual ~Notifier() = default;
    // An error box: error icon, title "Error", one OK button.
    virtual void ErrorBox(const QString& text) = 0;
    // A file input/output error: titled with the application's title, the
    // message followed by a period.
    virtual void IoErrorBox(const QString& message) = 0;
    // The same error about one file: the box names the file on a second line,
    // under the message; elsewhere the message alone is enough.
    virtual void FileErrorBox(const QString& message, const QString& fileName)
    {
        Q_UNUSED(fileName);
        IoErrorBox(message);
    }
    // An error about one file: the box names the file on a second line,
    // under the text; elsewhere (where each message names its file) the text
    // alone is enough.
    virtual void FileErrorTextBox(const QString& text, const QString& fileName)
    {
        Q_UNUSED(fileName);
        ErrorBox(text);
    }
    // A notice in a confirmation box: question icon, title "Confirm", one OK button.
    virtual void ConfirmNotice(const QString& text) { ErrorBox(text); }
    // What reading a file did, in one error box that names the file on its
    // first line, then the lines; elsewhere (where each message names its
    // file) one message per line.
    virtual void FileReport(const QString& fileName, const QStringList& lines);
};

// How the core reports the progress of a long command: the desktop program
// shows the status text and moves the gauge; elsewhere nothing happens.
class ProgressSink
{
public:
    virtual ~ProgressSink() = default;
    // Shows the text at once and turns the pointer into the hourglass.
    virtual void SetStatus(const QString& text) = 0;
    // Step pos of total is done.
    virtual void StepProgress(int pos, int total) = 0;
    // The hourglass ends (the status text stays).
    virtual void RestorePointer() { }
};

ProgressSink& Progress();
// Installs a progress sink (nullptr restores the silent default). Not owned.
void SetProgressSink(ProgressSink* sink);

// The notifier in force; never null (the default one writes to standard error).
Notifier& Notify();
// Installs a notifier (nullptr restores the default). Not owned.
void SetNotifier(Notifier* notifier);

#pragma once

#include <QString>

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
};

// The notifier in force; never null (the default one writes to standard error).
Notifier& Notify();
// Installs a notifier (nullptr restores the default). Not owned.
void SetNotifier(Notifier* notifier);

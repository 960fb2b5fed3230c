// The recording notifier: what the core tells the user, kept for the test to read.
#include "TestNotifier.h"

#include <QDir>

// Appends each message to the list for its kind and, in its full wording, to one common list that
// keeps the order across kinds.
void RecordingNotifier::ErrorBox(const QString& text)
{
    errors << text;
    messages << text;
}

void RecordingNotifier::IoErrorBox(const QString& message)
{
    ioErrors << message;
    messages << message + QLatin1Char('.');
}

void RecordingNotifier::FileErrorBox(const QString& message, const QString& fileName)
{
    ioErrors << message;
    // "Cannot read" for a file x is kept here as "Cannot read.", then x on the next line.
    messages << message + QStringLiteral(".\n") + QDir::toNativeSeparators(fileName);
}

void RecordingNotifier::FileErrorTextBox(const QString& text, const QString& fileName)
{
    const QString shown = text + QLatin1Char('\n') + QDir::toNativeSeparators(fileName);
    errors << shown;
    messages << shown;
}

void RecordingNotifier::Clear()
{
    errors.clear();
    ioErrors.clear();
    messages.clear();
}

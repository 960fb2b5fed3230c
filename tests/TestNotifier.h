// A notifier for tests: it records what the core would tell the user instead of showing it.
#pragma once

#include "catalogue/Notify.h"

#include <QStringList>

// Records each message three ways: the error boxes' texts (a file's error box
// with the file on a line of its own), the input/output errors' messages, and
// every message in the order told, worded as the program's boxes word it.
// A test installs it with SetNotifier.
class RecordingNotifier : public Notifier
{
public:
    void ErrorBox(const QString& text) override;
    void IoErrorBox(const QString& message) override;
    void FileErrorBox(const QString& message, const QString& fileName) override;
    void FileErrorTextBox(const QString& text, const QString& fileName) override;
    // Forgets what was recorded.
    void Clear();

    QStringList errors; // ErrorBox, FileErrorTextBox, ConfirmNotice and FileReport
    QStringList ioErrors; // IoErrorBox and FileErrorBox: the message alone
    QStringList messages; // all of them, as the boxes show them
};

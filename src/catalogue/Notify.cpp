// The notifier and progress sink in force, and the defaults: messages to standard error, progress to nowhere.
#include "Notify.h"

#include <QDir>

#include <cstdio>

namespace {

// Messages and progress go through two pointers that start at built-in objects and return to them
// when null is installed, so the accessors dereference without a check.
class StderrNotifier final : public Notifier
{
public:
    // Passed through "%s", so a percent sign in the text prints as it stands.
    void ErrorBox(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void IoErrorBox(const QString& message) override { std::fprintf(stderr, "%s.\n", qPrintable(message)); }
};

class SilentProgress final : public ProgressSink
{
public:
    void SetStatus(const QString&) override { }
    void StepProgress(int, int) override { }
};

StderrNotifier g_default;
Notifier* g_current = &g_default;
SilentProgress g_silent;
ProgressSink* g_progress = &g_silent;

} // namespace

void Notifier::FileReport(const QString& fileName, const QStringList& lines)
{
    // An empty list still gives the name and a newline.
    ErrorBox(QDir::toNativeSeparators(fileName) + QLatin1Char('\n') + lines.join(QLatin1Char('\n')));
}

Notifier& Notify()
{
    return *g_current;
}

void SetNotifier(Notifier* notifier)
{
    // Only the pointer is kept: replace a notifier here before destroying it.
    g_current = notifier ? notifier : &g_default;
}

ProgressSink& Progress()
{
    return *g_progress;
}

void SetProgressSink(ProgressSink* sink)
{
    g_progress = sink ? sink : &g_silent;
}

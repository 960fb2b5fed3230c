#include "Notify.h"

#include <cstdio>

namespace {

class StderrNotifier final : public Notifier
{
public:
    void ErrorBox(const QString& text) override { std::fprintf(stderr, "%s\n", qPrintable(text)); }
    void IoErrorBox(const QString& message) override { std::fprintf(stderr, "%s.\n", qPrintable(message)); }
};

StderrNotifier g_default;
Notifier* g_current = &g_default;

} // namespace

Notifier& Notify()
{
    return *g_current;
}

void SetNotifier(Notifier* notifier)
{
    g_current = notifier ? notifier : &g_default;
}

// Runs the file dialogs, or in test mode records the request and returns the primed file name.
#include "FileDialog.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>

namespace {
// Runs one modal open dialog per request, or in test mode answers from a queue without opening a
// window. Run stores and counts the request before it looks at the mode, so both modes record it.
// The mode, queue, last request and count are shared by all callers.
bool g_testMode = false;
std::deque<QString> g_names;
FileDialog::Request g_last;
int g_count = 0;
} // namespace

QString FileDialog::Run(QWidget* parent, const Request& request)
{
    g_last = request;
    ++g_count;
    if (g_testMode) {
        // An unprimed call returns the same empty string as a cancelled dialog.
        if (g_names.empty())
            return {};
        const QString name = g_names.front();
        g_names.pop_front();
        return name;
    }
    QFileDialog dialog(parent, request.title, request.directory);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setOption(QFileDialog::DontConfirmOverwrite, true);
    dialog.setOption(QFileDialog::ReadOnly, false);
    dialog.setNameFilters(request.filters);
    if (!request.selectedFilter.isEmpty())
        dialog.selectNameFilter(request.selectedFilter);
    if (!request.fileName.isEmpty())
        dialog.selectFile(request.fileName);
    const bool busy = QApplication::overrideCursor() != nullptr;
    // Override cursors stack, so the arrow is pushed and popped only over an existing one; an
    // unmatched restore would drop the caller's cursor.
    if (busy)
        QApplication::setOverrideCursor(Qt::ArrowCursor);
    const bool accepted = dialog.exec() == QDialog::Accepted;
    if (busy)
        QApplication::restoreOverrideCursor();
    if (!accepted || dialog.selectedFiles().isEmpty())
        return {};
    return QDir::toNativeSeparators(dialog.selectedFiles().constFirst());
}

void FileDialog::setTestMode(bool on)
{
    g_testMode = on;
    // Names primed before this call are lost, so switch the mode first.
    g_names.clear();
    g_count = 0;
    g_last = {};
}

void FileDialog::setNextFileName(const QString& name)
{
    g_names.push_back(name);
}

const FileDialog::Request& FileDialog::lastRequest()
{
    return g_last;
}

int FileDialog::requestCount()
{
    return g_count;
}

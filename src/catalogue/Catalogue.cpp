// The process-wide item table and its companions, the changed-since-saved flag, the program's folder.
#include "Catalogue.h"

#include "ListHistory.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

TItemTable Items;
int CurrentItem = 0;
int SelectedLine = 0;
bool EditorReady = false;
QString CurrentFileName;

namespace {
QString g_programDir;
bool g_tableChanged = false;
bool g_editPending = false;
void (*g_tableChangedObserver)(bool) = nullptr;
} // namespace

bool TableChanged()
{
    return g_tableChanged || g_editPending || ProgramHistory().IsChanged();
}

void SetTableChanged(bool changed)
{
    g_tableChanged = changed;
    if (!changed) {
        g_editPending = false;
        ProgramHistory().MarkSaved(ProgramHistory().File());
    }
    NotifyTableChanged();
}

void SetEditPending(bool pending)
{
    g_editPending = pending;
    NotifyTableChanged();
}

void NotifyTableChanged()
{
    if (g_tableChangedObserver)
        g_tableChangedObserver(TableChanged());
}

void SetTableChangedObserver(void (*observer)(bool changed))
{
    g_tableChangedObserver = observer;
}

QString ProgramDir()
{
    if (!g_programDir.isEmpty())
        return g_programDir;
    // applicationDirPath reads the real executable, so a link on the PATH
    // still finds the side files.
    QString dir = QCoreApplication::applicationDirPath();
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

QString ProgramFolder()
{
    QString dir = ProgramDir();
    if (dir.size() > 1 && dir.endsWith(QLatin1Char('/')))
        dir.chop(1);
    return dir;
}

void SetProgramDir(const QString& dir)
{
    g_programDir = dir;
    if (!g_programDir.isEmpty() && !g_programDir.endsWith(QLatin1Char('/')))
        g_programDir += QLatin1Char('/');
}

void FreeAllItems()
{
    Items.Clear();
}

// The program's windows: the main window made, opened (centred on its first showing) and destroyed.
#include "ProgramWindows.h"

#include "Startup.h"
#include "TIList.h"
#include "catalogue/Catalogue.h"
#include "catalogue/ItemRec.h"

#include <QComboBox>
#include <QPlainTextEdit>
#include <QScreen>

// Holds the one main window over the catalogue, creating it on demand and filling it on each
// opening. The pointer clears itself if the window is deleted elsewhere, so the next
// CreateMainWindow makes a new one.
TProgramWindows::TProgramWindows(TCatalogue& catalogue)
    : m_catalogue(catalogue)
{
}

TProgramWindows::~TProgramWindows()
{
    DestroyWindows();
}

TIList* TProgramWindows::MainWindow() const
{
    return m_main;
}

TIList& TProgramWindows::CreateMainWindow()
{
    if (!m_main) {
        m_main = new TIList(m_catalogue);
        m_main->SetReadmeText(ReadmeText());
        ReportProgressTo(m_main);
    }
    return *m_main;
}

void TProgramWindows::CreateHiddenWindows()
{
    if (m_main) // they belong to the main window
        m_main->CreateHiddenWindows();
}

void TProgramWindows::CreateWindows()
{
    CreateMainWindow();
    CreateHiddenWindows();
}

void TProgramWindows::OpenMainWindow()
{
    TIList& window = CreateMainWindow();
    window.setWindowModified(m_catalogue.TableChanged());
    // Keeps the reset to the "All Items" entry silent; the list is filled once, below.
    window.ShowOnly->blockSignals(true);
    window.ShowOnly->setCurrentIndex(KindCount);
    window.ShowOnly->blockSignals(false);
    window.RefreshItemList(0);
    // The flag starts false, so without SetFirstShow(true) the window is filled but not shown.
    if (m_firstShow) {
        m_firstShow = false;
        const QRect screen = window.screen() ? window.screen()->availableGeometry() : QRect();
        if (screen.isValid())
            window.move(screen.center() - window.rect().center());
        window.show();
        window.raise();
        window.activateWindow();
        window.Desc->setFocus();
    }
}

void TProgramWindows::DestroyWindows()
{
    // Runs again from the destructor after an explicit call; deleting null does nothing.
    delete m_main; // owns its dialogs and item windows
    m_main = nullptr;
}

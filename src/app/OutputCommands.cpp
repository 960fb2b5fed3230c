// The main window's printing, text saving, About and help commands.
#include "app/Startup.h"
#include "app/TIList.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"

#include <QVariant>

void TIList::PrnButtonClick(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    CreateHiddenWindows();
    if (Form2) {
        if (tag > 0)
            Form2->OpenForPrinting();
        else
            Form2->OpenForSaving();
    }
    ResetStatus();
    repaint();
}

void TIList::BHelpClick(QObject* sender)
{
    CreateHiddenWindows();
    if (FAbout)
        FAbout->BHelpClick(sender);
}

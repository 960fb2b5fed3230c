// The main window's printing, text saving, About and help commands.
#include "app/TIList.h"
#include "output/TFAbout.h"
#include "output/TForm2.h"

#include <QVariant>

void TIList::PrnButtonClick(QObject* sender)
{
    const int tag = sender ? sender->property("tag").toInt() : 0;
    TForm2* dialog = OutputDialog();
    if (tag > 0)
        dialog->OpenForPrinting();
    else
        dialog->OpenForSaving();
    ResetStatus();
    repaint();
}

void TIList::BHelpClick(QObject* sender)
{
    AboutBox()->BHelpClick(sender);
}

#include "TFAbout.h"

#include <QPlainTextEdit>

TFAbout* FAbout = nullptr;

TFAbout::TFAbout(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("FAbout"));
    ReadmeText = new QPlainTextEdit(this);
    ReadmeText->setObjectName(QStringLiteral("ReadmeText"));
    ReadmeText->setReadOnly(true);
}

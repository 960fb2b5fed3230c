#include "TSearchWhat.h"

TSearchWhat* SearchWhat = nullptr;

TSearchWhat::TSearchWhat(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("SearchWhat"));
}

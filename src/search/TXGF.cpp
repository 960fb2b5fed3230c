#include "TXGF.h"

TXGF* XGF = nullptr;

TXGF::TXGF(QWidget* parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("XGF"));
}

#pragma once

#include <QDialog>

// The value range dialog. Created once at start-up, hidden between uses.
class TXGF : public QDialog
{
    Q_OBJECT
public:
    explicit TXGF(QWidget* parent = nullptr);
};

extern TXGF* XGF;

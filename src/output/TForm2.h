#pragma once

#include <QDialog>

// The print and save dialog. Created once at start-up, hidden between uses.
class TForm2 : public QDialog
{
    Q_OBJECT
public:
    explicit TForm2(QWidget* parent = nullptr);
};

extern TForm2* Form2;

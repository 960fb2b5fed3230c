#pragma once

#include <QDialog>

// The search dialog (search terms and history). Created once at start-up, hidden between uses.
class TSearchWhat : public QDialog
{
    Q_OBJECT
public:
    explicit TSearchWhat(QWidget* parent = nullptr);
};

extern TSearchWhat* SearchWhat;

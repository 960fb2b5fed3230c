#pragma once

#include <QDialog>

class QPlainTextEdit;

// The About box; its memo ReadmeText holds the readme, the program's help.
class TFAbout : public QDialog
{
    Q_OBJECT
public:
    explicit TFAbout(QWidget* parent = nullptr);

    QPlainTextEdit* ReadmeText;
};

extern TFAbout* FAbout;

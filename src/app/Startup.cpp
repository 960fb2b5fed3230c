#include "Startup.h"

#include "catalogue/Catalogue.h"

#include <QApplication>
#include <QMessageBox>

int RunHoardex(int argc, char** argv)
{
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("Hoardex"));
    if (auto error = LoadKindIcons()) {
        QMessageBox::critical(nullptr, QStringLiteral("Application Error"), *error);
        return 1;
    }
    return 0;
}

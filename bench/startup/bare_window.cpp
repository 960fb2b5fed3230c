// The baseline of the start-up benchmark: a bare Qt program that shows one window of the main window's size.
#include <QApplication>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Bare window"));
    window.resize(631, 439);
    window.show();
    return QApplication::exec();
}

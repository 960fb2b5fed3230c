// A reference for the start-up and memory benchmarks: the bare window with one line of text.
// The first text a Qt program lays out makes it read the
// system's font configuration and load a font; this window pays for that and
// for nothing else, so that the figures show what any window with text costs.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Window with a label"));
    window.resize(631, 439);
    auto* label = new QLabel(QStringLiteral("Show Only:"), &window);
    label->move(6, 4);
    label->adjustSize();
    window.show();
    return QApplication::exec();
}

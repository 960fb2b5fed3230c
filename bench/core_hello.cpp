// The baseline of the tool's start-up: a program that links Qt Core, makes its application object and prints a line.
#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    std::puts("hello");
    return 0;
}

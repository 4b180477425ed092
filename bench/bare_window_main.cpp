// The bare window as a program of its own, for whole-process start-up comparisons.
#include "bare_window.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication application(argc, argv);
    const auto window = MakeBareWindow();
    window->show();
    return QApplication::exec();
}

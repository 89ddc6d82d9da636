// The floor for velmo's start-up: a bare Qt window of the size of velmo's main window, shown
// and painted once.
#include "FirstPaint.h"

#include <QApplication>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QWidget window;
    // Form1's client area and its menu bar with the default style and font.
    window.resize(792, 554 + 19);
    window.show();
    new QuitAfterFirstPaint(window);
    return app.exec();
}

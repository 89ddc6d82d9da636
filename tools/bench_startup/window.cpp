// The floor for velmo's start-up: a bare Qt window of the size of velmo's main window, shown
// and painted once. With --menu-bar it is a main window with a one-item menu bar, which velmo
// cannot do without.
#include "FirstPaint.h"

#include <QApplication>
#include <QMainWindow>
#include <QMenuBar>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow mainWindow;
    QWidget bare;
    QWidget* window = &bare;
    if (QCoreApplication::arguments().contains(QStringLiteral("--menu-bar"))) {
        mainWindow.menuBar()->addMenu(QStringLiteral("&File"));
        window = &mainWindow;
    }
    // Form1's client area and its menu bar with the default style and font.
    window->resize(792, 554 + 19);
    window->show();
    new QuitAfterFirstPaint(*window);
    return app.exec();
}

// The floor for velmo's start-up: a bare Qt window of the size of velmo's main window, shown
// and painted once. With --menu-bar it is a main window with a one-item menu bar, which velmo
// cannot do without; with --text the bare window shows one word in a label, which is what any
// text costs (the fonts and their configuration, read at the first text drawn).
#include "tools/bench_startup/FirstPaint.h"

#include <QApplication>
#include <QLabel>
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
    if (QCoreApplication::arguments().contains(QStringLiteral("--text")))
        (new QLabel(QStringLiteral("File"), &bare))->move(10, 10);
    // Form1's client area and its menu bar with the default style and font.
    window->resize(792, 554 + 19);
    window->show();
    new QuitAfterFirstPaint(*window);
    return app.exec();
}

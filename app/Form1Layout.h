#pragma once

#include "quiz/QuizScreen.h"

#include <QPoint>

class QButtonGroup;
class QGroupBox;
class QLabel;
class QMainWindow;
class QPushButton;
class QWidget;
class CaptionLabel;
class OptionButton;

// The controls of the main window under their names in the window (each is also its
// objectName). The window owns them; this only points at them.
struct Form1Layout
{
    QGroupBox* Frame1 = nullptr;
    CaptionLabel* lblVelmo = nullptr;
    OptionButton* Option[6] = {};    // Option[1]..Option[5]
    QButtonGroup* options = nullptr; // Option1..Option5, ids 1..5, one checked at a time
    QPushButton* Command1 = nullptr;
    QPushButton* cmdNewVelmo = nullptr;
    QPushButton* cmdOK = nullptr;
    QGroupBox* Frame2 = nullptr;
    CaptionLabel* txtAnswer = nullptr;
    QGroupBox* Frame3 = nullptr;
    CaptionLabel* Label1 = nullptr;
    CaptionLabel* Label2 = nullptr;
    CaptionLabel* Text1 = nullptr;
    CaptionLabel* Text2 = nullptr;
    CaptionLabel* lblTime = nullptr;
    QGroupBox* Frame4 = nullptr;
    QLabel* Picture1 = nullptr;
    // Where Picture1 stands in Frame4 at start; a question's picture changes its size only.
    QPoint picture1Place;

    QWidget* widget(Control control) const;
};

// Fills the window's client area with the fixed layout of the quiz player: every control at
// its place with its font, colours and first caption, the keyboard order of the controls that
// take the focus, and the focus on Command1. The client area is 792 x 554 pixels.
Form1Layout layOutForm1(QMainWindow& window);

#pragma once

#include <QFont>
#include <QRect>

// Where the main window shows the texts of a quiz and in which font, at 96 dots per inch. The
// window is laid out from these, and velmo-check measures the texts of a quiz against them.

// The layout is given in twips; at 96 dpi 15 twips make one pixel (rounded to the nearest).
constexpr QRect twipsToPixels(int left, int top, int width, int height)
{
    auto pixels = [](int twips) { return (twips * 2 + 15) / 30; };
    return QRect(pixels(left), pixels(top), pixels(width), pixels(height));
}

// lblVelmo in Frame1: the question, after one empty line.
inline constexpr QRect kQuestionPlace = twipsToPixels(150, 300, 4080, 1890);
// Option1..Option5 in Frame1; the caption takes the part right of the round indicator.
inline constexpr QRect kOptionPlaces[5] = {
    twipsToPixels(420, 2460, 3500, 735), twipsToPixels(420, 3255, 3500, 735),
    twipsToPixels(435, 4050, 3500, 735), twipsToPixels(420, 4845, 3500, 735),
    twipsToPixels(420, 5640, 3500, 735)};
// txtAnswer in Frame2: the correction, after one empty line.
inline constexpr QRect kCorrectionPlace = twipsToPixels(165, 300, 4335, 1200);
// Frame4, where a question's picture shows, and the top-left corner of a record's picture in
// it (the window's Picture1 at start). A line-format picture is centred in Frame4. Frame4 shows
// only what lies inside it.
inline constexpr QRect kPictureFramePlace = twipsToPixels(4440, 2190, 7440, 5715);
inline constexpr QPoint kRecordPictureCorner = twipsToPixels(195, 765, 7080, 4380).topLeft();
// The line round the question and the correction, in pixels.
inline constexpr int kLabelBorder = 1;
// Where an option's caption starts, from the option's left edge, in the style the window is
// drawn in on Debian (Fusion): the indicator and the space after it. The window takes it from
// its style; a test holds the two equal.
inline constexpr int kOptionCaptionLeft = 20;

// The window's font: Verdana, 12 points; bold for the question and the correction.
QFont windowFont(bool bold = false);
// Makes Verdana fall back to DejaVu Sans where it is not installed, as the window draws it.
void substituteWindowFont();

// The room the texts have inside their places: the question's and the correction's inside the
// border, an answer's right of the indicator.
QSize questionTextSize();
QSize answerTextSize();
QSize correctionTextSize();

/*
 * Supplies the window's font and the pixel room its texts have.
 */
#include "display/Form1Places.h"

QFont windowFont(bool bold)
{
    QFont font(QStringLiteral("Verdana"));
    font.setPointSize(12);
    font.setBold(bold);
    return font;
}

void substituteWindowFont()
{
    QFont::insertSubstitution(QStringLiteral("Verdana"), QStringLiteral("DejaVu Sans"));
}

QSize questionTextSize()
{
    return kQuestionPlace.size().shrunkBy({kLabelBorder, kLabelBorder, kLabelBorder, kLabelBorder});
}

QSize answerTextSize()
{
    // The five options are equal in size, so the first stands for all: 3500 twips give 233 pixels,
    // less 20 leaves 213.
    return {kOptionPlaces[0].width() - kOptionCaptionLeft, kOptionPlaces[0].height()};
}

QSize correctionTextSize()
{
    return kCorrectionPlace.size().shrunkBy(
        {kLabelBorder, kLabelBorder, kLabelBorder, kLabelBorder});
}

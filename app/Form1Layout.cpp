/*
 * Builds the controls inside the window's central widget and collects pointers to them in a
 * Form1Layout. Small helpers make one frame, label or button each; three functions use them to
 * fill the client area group by group, and the keyboard order is set last because it links
 * controls from the finished layout. Each widget gets a Qt parent, so the struct's pointers hold
 * as long as the window does. Form1Layout::widget leads back from a Control to its widget, which
 * is how WidgetScreen reaches them.
 */
#include "app/Form1Layout.h"

#include "app/CaptionControls.h"
#include "display/Form1Places.h"
#include "resources/VelmoResources.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QLabel>
#include <QMainWindow>
#include <QPushButton>

namespace {

// Yellow marks the question and cmdNewVelmo, cyan the correction, Command1 and cmdOK; green and
// red are for the tallies of right and wrong answers.
const QColor kLightYellow(255, 255, 192);
const QColor kLightCyan(128, 255, 255);
const QColor kLightGreen(128, 255, 128);
const QColor kLightRed(255, 128, 128);

// Changes a single role in a copy of the widget's palette, so its other colours stay. A label does
// not paint its Window colour unless auto-fill is on, while a button's style draws the Button
// colour itself; hence the extra step for Window alone.
void paintBackground(QWidget* w, const QColor& colour, QPalette::ColorRole role)
{
    QPalette palette = w->palette();
    palette.setColor(role, colour);
    w->setPalette(palette);
    if (role == QPalette::Window)
        w->setAutoFillBackground(true);
}

// The geometry is in pixels and counts from the parent's top-left corner, so a control inside a
// frame moves along when the frame's place is changed.
QGroupBox* makeFrame(QWidget* parent, const char* name, const QString& title, QRect geometry)
{
    auto* frame = new QGroupBox(title, parent);
    frame->setObjectName(QLatin1String(name));
    frame->setFont(windowFont());
    frame->setGeometry(geometry);
    return frame;
}

// A background left out arrives as an invalid QColor and leaves the palette alone, as for Label1,
// Label2 and lblTime.
CaptionLabel* makeLabel(QWidget* parent, const char* name, const QString& text, QRect geometry,
                        bool bold, bool border, const QColor& background = QColor())
{
    auto* label = new CaptionLabel(parent);
    label->setObjectName(QLatin1String(name));
    label->setFont(windowFont(bold));
    label->setGeometry(geometry);
    label->setCaption(text);
    if (border) {
        label->setFrameStyle(QFrame::Box | QFrame::Plain);
        label->setLineWidth(kLabelBorder);
    }
    if (background.isValid())
        paintBackground(label, background, QPalette::Window);
    return label;
}

// An "&" in the text makes the next letter the button's Alt shortcut: A for Command1, N for
// cmdNewVelmo, O for cmdOK. A new text set later brings its own shortcut or none.
QPushButton* makeButton(QWidget* parent, const char* name, const QString& text, QRect geometry,
                        const QColor& background)
{
    auto* button = new CaptionButton(text, parent);
    button->setObjectName(QLatin1String(name));
    button->setFont(windowFont());
    button->setGeometry(geometry);
    button->setAutoDefault(false);
    paintBackground(button, background, QPalette::Button);
    return button;
}

// Frame1: the question, its five answers and the three buttons that share one place.
void addQuestionFrame(QWidget* client, Form1Layout& f)
{
    // Places are given as left, top, width and height in twips. At 15 twips to the pixel the frame
    // starts at (1, 1) and is 294 x 526 pixels.
    f.Frame1 =
        makeFrame(client, "Frame1", QStringLiteral("Domanda:"), twipsToPixels(15, 15, 4410, 7890));
    f.lblVelmo =
        makeLabel(f.Frame1, "lblVelmo", QString(), kQuestionPlace, true, true, kLightYellow);
    // A button group is exclusive from the start, so a click on one answer unchecks the others. It
    // is no widget and has no place; its parent only owns it.
    f.options = new QButtonGroup(client);
    for (int i = 1; i <= 5; ++i) {
        auto* option = new OptionButton(f.Frame1);
        option->setObjectName(QStringLiteral("Option%1").arg(i));
        option->setFont(windowFont());
        option->captionLabel()->setFont(windowFont());
        // The table of places counts from 0 while answers count from 1, so Option3 takes
        // kOptionPlaces[2]. Option[0] stays null and must not be used.
        option->setGeometry(kOptionPlaces[i - 1]);
        option->setNumber(i);
        option->setCaption(i == 5 ? QString() : QStringLiteral(" "));
        // The id equals the answer's number, so the group's checkedId() is 1 to 5, or -1 when no
        // answer is checked.
        f.options->addButton(option, i);
        f.Option[i] = option;
    }
    f.Command1 = makeButton(f.Frame1, "Command1", QStringLiteral("&Apri un nuovo quiz"),
                            twipsToPixels(1080, 7080, 2300, 600), kLightCyan);
    // Overlapping siblings are stacked in the order they are made, so while several of these
    // buttons are visible the later one covers the earlier and gets the clicks.
    f.cmdNewVelmo = makeButton(f.Frame1, "cmdNewVelmo", QStringLiteral("&Nuova domanda"),
                               twipsToPixels(1065, 7080, 2300, 600), kLightYellow);
    f.cmdOK = makeButton(f.Frame1, "cmdOK", QStringLiteral("C&onferma la risposta"),
                         twipsToPixels(1080, 7080, 2300, 600), kLightCyan);
    // An explicit hide lasts when the window is shown; without it cmdOK would appear along with
    // its parent.
    f.cmdOK->hide();
}

// Frame2 with the correction, Frame3 with the tallies of right and wrong answers.
void addScoreFrames(QWidget* client, Form1Layout& f)
{
    f.Frame2 = makeFrame(client, "Frame2", QStringLiteral("Correzione:"),
                         twipsToPixels(4440, 15, 4635, 1635));
    f.txtAnswer =
        makeLabel(f.Frame2, "txtAnswer", QString(), kCorrectionPlace, true, true, kLightCyan);

    // Frame3 ends at 9090 + 2790 = 11880 twips, the same right edge as Frame4 below (4440 + 7440).
    // At 15 twips to the pixel that is 792, the width of the client area, so a change of one width
    // has to be matched in the other.
    f.Frame3 = makeFrame(client, "Frame3", QString(), twipsToPixels(9090, 15, 2790, 1635));
    // The frame shows no caption; a screen reader entering it still says what it holds.
    f.Frame3->setAccessibleName(QStringLiteral("Punteggio"));
    f.Label1 = makeLabel(f.Frame3, "Label1", QStringLiteral("Risposte esatte :"),
                         twipsToPixels(150, 315, 1110, 615), false, false);
    f.Label2 = makeLabel(f.Frame3, "Label2", QStringLiteral("Risposte errate :"),
                         twipsToPixels(1515, 300, 1110, 615), false, false);
    f.Text1 = makeLabel(f.Frame3, "Text1", QString(), twipsToPixels(300, 1125, 825, 330), true,
                        true, kLightGreen);
    f.Text2 = makeLabel(f.Frame3, "Text2", QString(), twipsToPixels(1680, 1125, 825, 330), true,
                        true, kLightRed);
    // A screen reader reads each tally with its caption.
    f.Text1->setAccessiblePrefix(QStringLiteral("Risposte esatte"));
    f.Text2->setAccessiblePrefix(QStringLiteral("Risposte errate"));
}

// The countdown line and Frame4 with Picture1, which shows the start picture at first.
void addPictureFrame(QWidget* client, Form1Layout& f)
{
    // This label belongs to the client area, not to a frame. It fills the gap between Frame2,
    // which ends at 1650 twips, and Frame4, which starts at 2190.
    f.lblTime =
        makeLabel(client, "lblTime", QString(), twipsToPixels(4620, 1755, 4230, 330), false, false);
    f.lblTime->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    f.lblTime->setAccessiblePrefix(QStringLiteral("Tempo"));

    f.Frame4 = makeFrame(client, "Frame4", QStringLiteral("Immagini:"),
                         twipsToPixels(4440, 2190, 7440, 5715));
    const QRect picture1Geometry = twipsToPixels(195, 765, 7080, 4380);
    // Kept apart from the widget because WidgetScreen::movePicture changes Picture1's position;
    // picturePlace() still has to give the first one.
    f.picture1Place = picture1Geometry.topLeft();
    f.Picture1 = new QLabel(f.Frame4);
    f.Picture1->setObjectName(QStringLiteral("Picture1"));
    f.Picture1->setGeometry(picture1Geometry);
    // The whole start picture is set here, without PictureFile. WidgetScreen's constructor counts
    // on this when it records Picture1's full rectangle as already held.
    f.Picture1->setPixmap(QPixmap(QString::fromLatin1(kVelmoStartPicturePath)));
    f.Picture1->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    // Named for what it is; the description says which picture it shows.
    f.Picture1->setAccessibleName(QStringLiteral("Immagine"));
    f.Picture1->setAccessibleDescription(QStringLiteral("Immagine di apertura di VELMO"));
}

// Keyboard order of the controls that take the focus: the buttons, then the answers in the
// order 2, 3, 1, 5, 4.
void setKeyboardOrder(const Form1Layout& f)
{
    // Each call puts its second widget right after its first, so the pairs must form a chain in
    // this order. Tab passes over hidden and disabled controls, so the buttons that are not shown
    // do not interrupt it.
    QWidget::setTabOrder(f.Command1, f.cmdOK);
    QWidget::setTabOrder(f.cmdOK, f.cmdNewVelmo);
    QWidget::setTabOrder(f.cmdNewVelmo, f.Option[2]);
    QWidget::setTabOrder(f.Option[2], f.Option[3]);
    QWidget::setTabOrder(f.Option[3], f.Option[1]);
    QWidget::setTabOrder(f.Option[1], f.Option[5]);
    QWidget::setTabOrder(f.Option[5], f.Option[4]);
}

} // namespace

Form1Layout layOutForm1(QMainWindow& window)
{
    // Both set-up calls come before the first control is made, since the helpers ask for
    // windowFont() as they build.
    substituteWindowFont();
    installAccessibleControls();
    auto* client = new QWidget(&window);
    client->setObjectName(QStringLiteral("client"));
    client->setMinimumSize(0, 0);
    window.setCentralWidget(client);

    Form1Layout f;
    addQuestionFrame(client, f);
    addScoreFrames(client, f);
    addPictureFrame(client, f);
    setKeyboardOrder(f);
    // The window need not be active yet: Qt remembers the focus widget and gives it the focus once
    // the window is activated.
    f.Command1->setFocus();
    return f;
}

// A new Control needs a case here, or it ends in the nullptr below. WidgetScreen's setVisible,
// setEnabled and setFocus use the result without a check.
QWidget* Form1Layout::widget(Control control) const
{
    switch (control) {
    case Control::Frame1:
        return Frame1;
    case Control::lblVelmo:
        return lblVelmo;
    case Control::Option1:
        return Option[1];
    case Control::Option2:
        return Option[2];
    case Control::Option3:
        return Option[3];
    case Control::Option4:
        return Option[4];
    case Control::Option5:
        return Option[5];
    case Control::Command1:
        return Command1;
    case Control::cmdNewVelmo:
        return cmdNewVelmo;
    case Control::cmdOK:
        return cmdOK;
    case Control::Frame2:
        return Frame2;
    case Control::txtAnswer:
        return txtAnswer;
    case Control::Frame3:
        return Frame3;
    case Control::Label1:
        return Label1;
    case Control::Label2:
        return Label2;
    case Control::Text1:
        return Text1;
    case Control::Text2:
        return Text2;
    case Control::lblTime:
        return lblTime;
    case Control::Frame4:
        return Frame4;
    case Control::Picture1:
        return Picture1;
    }
    return nullptr;
}

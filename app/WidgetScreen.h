#pragma once

#include "app/Dialogs.h"
#include "app/Form1Layout.h"
#include "display/PictureFile.h"
#include "quiz/QuizScreen.h"

#include <QElapsedTimer>
#include <QTimer>

class QWidget;

// What the player shows, on the widgets of the main window: each Control is the widget of the
// same name, Timer1 a QTimer of one second, the clock the time since the window was made, and
// the event pump Qt's own. Picture1 takes the size of its picture but holds the pixels of only
// the part that Frame4 shows, decoded when Picture1 is shown or moved and let go when it is
// hidden.
class WidgetScreen : public QuizScreen
{
public:
    // window: the main window, owner of the widgets in layout, of Timer1 and of the dialogs.
    WidgetScreen(QWidget& window, const Form1Layout& layout);

    const Form1Layout& layout() const { return m_layout; }
    // Timer1's ticks; whoever handles them connects to its timeout.
    QTimer& timer1() { return m_timer1; }
    Dialogs& dialogs() { return m_dialogs; }

    void setCaption(Control control, const QString& text) override;
    QString caption(Control control) const override;
    void setVisible(Control control, bool visible) override;
    void setEnabled(Control control, bool enabled) override;
    void setChecked(Control control, bool checked) override;
    void setFocus(Control control) override;
    bool loadPicture(const QString& path) override;
    QSize pictureSize() const override;
    QSize frame4Size() const override;
    void movePicture(QPoint topLeft) override;
    QPoint picturePlace() const override { return m_layout.picture1Place; }
    void setTimerEnabled(bool enabled) override;
    bool timerEnabled() const override { return m_timer1.isActive(); }
    void messageBox(const QString& text, MessageIcon icon) override;
    std::optional<QString> chooseFile(const QString& filters, int selectedFilter,
                                      const QString& lastFileName) override;
    double now() const override;
    void pumpEvents(double deadline) override;

private:
    // Decodes the part of the picture that Frame4 shows at Picture1's place, or lets go of the
    // pixels while Picture1 is hidden.
    void updatePicturePart();

    const Form1Layout m_layout;
    QElapsedTimer m_clock;
    QTimer m_timer1;
    Dialogs m_dialogs;
    PictureFile m_picture;
    QRect m_heldPart; // the part of m_picture in Picture1's pixmap; empty when none is held
};

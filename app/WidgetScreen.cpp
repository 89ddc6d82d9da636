/*
 * Carries out the player's screen calls on the widgets of a Form1Layout, and passes message boxes
 * and file choices to Dialogs. Loading, moving, showing and hiding Picture1 all end in
 * updatePicturePart, which compares the visible part with m_heldPart and decodes only when it
 * differs. Time is in seconds on one clock, shared by now() and the deadlines of pumpEvents.
 */
#include "app/WidgetScreen.h"

#include "app/CaptionControls.h"
#include "resources/VelmoResources.h"

#include <QButtonGroup>
#include <QCoreApplication>
#include <QFileInfo>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <QPushButton>

#include <algorithm>
#include <cmath>

// Picture1 already shows the whole start picture and lies fully inside Frame4, so its full
// rectangle counts as held and the first update decodes nothing.
WidgetScreen::WidgetScreen(QWidget& window, const Form1Layout& layout)
    : m_layout(layout), m_timer1(&window), m_dialogs(window),
      m_picture(QString::fromLatin1(kVelmoStartPicturePath)), m_heldPart(layout.Picture1->rect())
{
    m_clock.start();
    m_timer1.setObjectName(QStringLiteral("Timer1"));
    m_timer1.setInterval(1000);
}

void WidgetScreen::setCaption(Control control, const QString& text)
{
    // The cast that succeeds decides how the text is set. Picture1 is a plain QLabel and matches
    // none, so a caption for it is dropped, and caption() returns an empty string.
    QWidget* w = m_layout.widget(control);
    if (auto* label = qobject_cast<CaptionLabel*>(w))
        label->setCaption(text);
    else if (auto* option = qobject_cast<OptionButton*>(w))
        option->setCaption(text);
    else if (auto* button = qobject_cast<QPushButton*>(w))
        button->setText(text);
    else if (auto* frame = qobject_cast<QGroupBox*>(w))
        frame->setTitle(text);
}

QString WidgetScreen::caption(Control control) const
{
    QWidget* w = m_layout.widget(control);
    if (auto* label = qobject_cast<CaptionLabel*>(w))
        return label->caption();
    if (auto* option = qobject_cast<OptionButton*>(w))
        return option->caption();
    if (auto* button = qobject_cast<QPushButton*>(w))
        return button->text();
    if (auto* frame = qobject_cast<QGroupBox*>(w))
        return frame->title();
    return QString();
}

void WidgetScreen::setVisible(Control control, bool visible)
{
    m_layout.widget(control)->setVisible(visible);
    if (control == Control::Picture1)
        updatePicturePart();
}

void WidgetScreen::setEnabled(Control control, bool enabled)
{
    m_layout.widget(control)->setEnabled(enabled);
}

void WidgetScreen::setChecked(Control control, bool checked)
{
    auto* option = qobject_cast<OptionButton*>(m_layout.widget(control));
    if (!option)
        return;
    // Unchecking one option of an exclusive group needs the group opened for a moment.
    m_layout.options->setExclusive(false);
    option->setChecked(checked);
    m_layout.options->setExclusive(true);
}

void WidgetScreen::setFocus(Control control)
{
    m_layout.widget(control)->setFocus(Qt::OtherFocusReason);
}

bool WidgetScreen::loadPicture(const QString& path)
{
    // Opened in a local object, so a file that fails leaves the present picture, its size and its
    // description untouched. An empty path succeeds: it clears the picture but keeps Picture1's
    // size.
    PictureFile picture;
    if (!path.isEmpty()) {
        if (!picture.open(path))
            return false;
        m_layout.Picture1->resize(picture.size());
    }
    m_picture = std::move(picture);
    // Forgetting the held part forces a fresh decode. Without it, a new picture of the same size
    // at the same place would give an equal part and the update would return early.
    m_heldPart = QRect();
    m_layout.Picture1->setContentsMargins(0, 0, 0, 0);
    m_layout.Picture1->setPixmap(QPixmap());
    // A screen reader tells the picture by its file name, as the teacher named it.
    m_layout.Picture1->setAccessibleDescription(path.isEmpty() ? QString()
                                                               : QFileInfo(path).fileName());
    updatePicturePart();
    return true;
}

QSize WidgetScreen::pictureSize() const
{
    return m_layout.Picture1->size();
}

QSize WidgetScreen::frame4Size() const
{
    return m_layout.Frame4->size();
}

void WidgetScreen::movePicture(QPoint topLeft)
{
    m_layout.Picture1->move(topLeft);
    updatePicturePart();
}

void WidgetScreen::updatePicturePart()
{
    QLabel* picture = m_layout.Picture1;
    // Frame4 clips Picture1: only the pixels inside the frame's rectangle are ever drawn.
    QRect part = m_layout.Frame4->rect().intersected(picture->geometry());
    // Turns frame coordinates into picture coordinates. With a frame of 496 x 381 and a 1000 x 800
    // picture at (-100, 51), the overlap is 496 x 330 at (0, 51), which becomes (100, 0) in the
    // picture. isHidden() is true only after an explicit hide, so this also works before the
    // window is shown.
    part = picture->isHidden() || m_picture.isNull() || part.isEmpty()
               ? QRect()
               : part.translated(-picture->pos());
    if (part == m_heldPart)
        return;
    // Recorded before decoding, so a part whose decoding fails is not tried again until the
    // visible part changes.
    m_heldPart = part;
    QImage pixels = part.isEmpty() ? QImage() : m_picture.read(part);
    // Held at its place in the picture: QLabel draws from the top-left of its contents.
    picture->setContentsMargins(part.left(), part.top(), 0, 0);
    picture->setPixmap(QPixmap::fromImage(std::move(pixels)));
}

void WidgetScreen::setTimerEnabled(bool enabled)
{
    // Starting a running timer restarts its interval, so a wait's first tick is a second away.
    if (enabled)
        m_timer1.start();
    else
        m_timer1.stop();
}

void WidgetScreen::messageBox(const QString& text, MessageIcon icon)
{
    m_dialogs.messageBox(text, icon);
}

std::optional<QString> WidgetScreen::chooseFile(const QString& filters, int selectedFilter,
                                                const QString& lastFileName)
{
    return m_dialogs.chooseFile(filters, selectedFilter, lastFileName);
}

double WidgetScreen::now() const
{
    return double(m_clock.nsecsElapsed()) / 1e9;
}

// Handles events once and may return well before the deadline, so a caller that wants to wait
// until then has to loop. With the deadline already past it handles what is pending and does not
// sleep.
void WidgetScreen::pumpEvents(double deadline)
{
    const double remaining = deadline - now();
    if (remaining > 0) {
        // Sleep until an event arrives; the wake-up timer bounds the sleep by the deadline.
        QTimer wake;
        // Rounding up keeps the timer from firing early: 0.0123 s left becomes 13 ms. The cap of
        // 86400000 ms, one day, keeps the value within int. An infinite deadline starts no timer,
        // so only another event ends the sleep.
        wake.setSingleShot(true);
        wake.setTimerType(Qt::PreciseTimer);
        if (std::isfinite(remaining))
            wake.start(int(std::min(std::ceil(remaining * 1000.0), 86400000.0)));
        QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents);
    }
    QCoreApplication::processEvents(QEventLoop::AllEvents);
}

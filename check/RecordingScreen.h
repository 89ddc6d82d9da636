/*
 * Stands in for the real window when quiz code runs without one: captions, visibility and messages
 * are stored for the caller to read back, while the remaining calls do nothing or give fixed
 * answers, such as empty sizes, a stopped timer, time 0 and no file chosen. A control nobody has
 * touched counts as visible with an empty caption.
 */
#pragma once

#include "display/PictureFile.h"
#include "quiz/QuizScreen.h"

#include <QStringList>

#include <map>

// A window that only remembers what the player puts into it.
class RecordingScreen : public QuizScreen
{
public:
    struct State
    {
        QString caption;
        bool visible = true;
    };
    std::map<Control, State> controls;
    QStringList messages;

    RecordingScreen() { controls[Control::cmdOK].visible = false; }
    void setCaption(Control c, const QString& text) override { controls[c].caption = text; }
    QString caption(Control c) const override
    {
        const auto it = controls.find(c);
        return it == controls.end() ? QString() : it->second.caption;
    }
    void setVisible(Control c, bool visible) override { controls[c].visible = visible; }
    bool visible(Control c) const
    {
        const auto it = controls.find(c);
        return it == controls.end() || it->second.visible;
    }
    void setEnabled(Control, bool) override {}
    void setChecked(Control, bool) override {}
    void setFocus(Control) override {}
    // The one call that reaches outside: it reads the file's header, so the result depends on the
    // disk. An empty path succeeds without a file.
    bool loadPicture(const QString& path) override
    {
        return path.isEmpty() ||
               checkPictureFile(path, PictureDepth::Header).status == PictureStatus::Shown;
    }
    QSize pictureSize() const override { return {}; }
    QSize frame4Size() const override { return {}; }
    void movePicture(QPoint) override {}
    QPoint picturePlace() const override { return {}; }
    void setTimerEnabled(bool) override {}
    bool timerEnabled() const override { return false; }
    void messageBox(const QString& text, MessageIcon) override { messages << text; }
    std::optional<QString> chooseFile(const QString&, int, const QString&) override
    {
        return std::nullopt;
    }
    double now() const override { return 0; }
    void pumpEvents(double) override {}
};

#pragma once

#include "quiz/SoundControl.h"

#include <QString>

#include <memory>

// The sound control velmo links: it stands for the SoundCue of the module velmo_sound.so and
// loads the module, and with it the audio libraries, at the first "Open", so that a start-up or a
// quiz without sound loads none of them. Properties set before then are handed on when the
// module is loaded. When the module is missing or cannot be loaded, every command does nothing,
// as the sound cue does without an audio output; loading is not tried again.
class SoundModuleControl : public SoundControl
{
public:
    // The module at its place relative to the program's folder.
    SoundModuleControl();
    // The module at `modulePath`.
    explicit SoundModuleControl(const QString& modulePath);
    // Destroys the sound cue; the module stays loaded until the process ends.
    ~SoundModuleControl() override;
    SoundModuleControl(const SoundModuleControl&) = delete;
    SoundModuleControl& operator=(const SoundModuleControl&) = delete;

    void setNotify(bool notify) override;
    void setWait(bool wait) override;
    void setShareable(bool shareable) override;
    void setDeviceType(const QString& deviceType) override;
    void setFileName(const QString& fileName) override;
    void setCommand(const QString& command) override;
    bool sounding() const override { return m_control && m_control->sounding(); }

    // Whether the module is loaded and its sound cue made.
    bool loaded() const { return m_control != nullptr; }
    // Where the program looks for the module: fixed relative to its own folder.
    static QString defaultModulePath();

private:
    void load();

    QString m_modulePath;
    bool m_tried = false;
    std::unique_ptr<SoundControl> m_control;

    // What the sound cue is given when it is made.
    bool m_notify = false;
    bool m_wait = false;
    bool m_shareable = false;
    QString m_deviceType;
    QString m_fileName;
};

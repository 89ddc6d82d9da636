#pragma once

// What the form shows under a picture or sound name: the button that chooses the file, the
// picture as a thumbnail with its size and how the player will show it, and for a sound a button
// to hear it.

#include "check/MediaLookup.h"
#include "edit/MediaCopy.h"
#include "quiz/QuizDocument.h"

#include <QHash>
#include <QImage>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QLabel;
class QPushButton;
class QTimer;
class SoundControl;

// How a picture of `size` pixels shows in a question of `format`: whole, or which part of it.
QString pictureFitText(QuizFormat format, QSize size);

class MediaField : public QWidget
{
    Q_OBJECT

public:
    explicit MediaField(MediaKind kind, QWidget* parent = nullptr);
    ~MediaField() override;
    MediaField(const MediaField&) = delete;
    MediaField& operator=(const MediaField&) = delete;

    // Names are looked up relative to the quiz's file; empty for a quiz not saved yet. Forgets
    // every file looked up and stops the sound.
    void setQuizFile(const QString& quizPath);
    // Shows what `written` names in a question of `format`: at once when the name was chosen
    // or loaded, `later` while it is being typed.
    void showName(const QString& written, QuizFormat format, bool later = false);
    // Stops a sound that plays.
    void stopSound();
    // What makes the sound control at the first "Ascolta": by default the player's, which loads
    // the sound module then.
    void setSoundMaker(std::function<std::unique_ptr<SoundControl>()> maker);
    bool soundPlaying() const { return m_playing; }

    QPushButton* chooseButton() const { return m_choose; }
    QPushButton* listenButton() const { return m_listen; }
    QLabel* thumbnail() const { return m_thumbnail; }
    QLabel* info() const { return m_info; }

signals:
    void chooseRequested();
    // Something to tell in the status bar.
    void status(const QString& text);

private:
    void refresh();
    void listen();
    QString found() const;

    MediaKind m_kind;
    QString m_quizPath;
    QString m_name;
    QuizFormat m_format = QuizFormat::Line;
    std::optional<MediaLookup> m_lookup;
    QHash<QString, QImage> m_thumbnails; // by name as written
    QPushButton* m_choose = nullptr;
    QPushButton* m_listen = nullptr;
    QLabel* m_thumbnail = nullptr;
    QLabel* m_info = nullptr;
    QTimer* m_typed = nullptr;
    QTimer* m_sounding = nullptr; // looks while a sound plays whether it has ended
    std::function<std::unique_ptr<SoundControl>()> m_makeSound;
    std::unique_ptr<SoundControl> m_cue; // made at the first "Ascolta"
    bool m_playing = false;
};

// The questions asked when a picture or sound is chosen: functions the tests answer in place of
// the dialogs.
struct MediaDialogs
{
    explicit MediaDialogs(QWidget& window);

    // A picture or sound file, the dialog opening in `folder`; nullopt when cancelled.
    std::function<std::optional<QString>(MediaKind kind, const QString& folder)> chooseFile;
    // The quiz has no file yet: true to save it now.
    std::function<bool()> askSaveFirst;
    // The chosen file cannot be named where it is (`problem`): true to copy it beside the quiz
    // as `copyName`.
    std::function<bool(const QString& problem, const QString& copyName)> askCopy;
    // The quiz was saved in another folder, from which it no longer finds the files it names
    // as `names`: true to copy them beside it under the same names. `outside` are names that
    // lead out of the quiz's folder, which no copy can serve.
    std::function<bool(const QStringList& names, const QStringList& outside)> askCarry;
};

// Names one a line, each in «», the first ten and how many more.
QString quotedNames(const QStringList& names);

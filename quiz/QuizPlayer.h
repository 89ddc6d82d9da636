#pragma once

#include "quiz/QuizChannel.h"
#include "quiz/QuizFile.h"
#include "quiz/QuizScreen.h"
#include "quiz/QuizState.h"
#include "quiz/RecordFormat.h"
#include "quiz/SoundControl.h"

#include <QString>

#include <optional>

// The code behind the main window: opening a quiz, both question cycles, the timed wait and
// its tick, Confirm and both judgings. The window forwards its events to the handlers below and
// shows what the player sets through QuizScreen.
class QuizPlayer
{
public:
    QuizPlayer(QuizScreen& screen, SoundControl& sound);

    QuizState& state() { return m_state; }
    const QuizState& state() const { return m_state; }
    QuizChannel& channel() { return m_channel; }

    // Window events.
    // The window's load step: the countdown and "Nuova domanda" hidden, Timer1 on.
    void Form_Load();
    // Option1_Click .. Option5_Click: the option clicked becomes the answer chosen.
    void Option_Click(int number);
    // "Apri un nuovo quiz": the same as File > Apri.
    void Command1_Click();
    // File > Apri: the file dialog, then the quiz chosen (after Cancel, the last one again).
    void mnuApri_Click();
    // Closes every file and ends what runs; the window then ends the program.
    void mnuEsci_Click();
    // "Nuova domanda": the next question of the quiz, in its format, or the summary.
    void cmdNewVelmo_Click();
    // Confirm: judges the answer chosen, once a question; without one, a warning.
    void cmdOK_Click();
    // Timer1's tick, once a second: the countdown shows the time left and a second is counted.
    void Timer1_Timer();
    // The main window was closed: a running wait ends and nothing further happens.
    void windowClosed();

    // Multiplies the time of every timed picture and timed answer from the next wait on (a
    // time accommodation: 1.5 makes a 5-second wait 7.5 seconds). 1 leaves every time as the
    // quiz gives it; the extra second a wait lasts beyond its time stays one second.
    void setTimeFactor(double factor) { m_timeFactor = factor; }
    double timeFactor() const { return m_timeFactor; }

    // True once the program is ending (File > Esci or the window closed).
    bool isEnding() const { return m_ending; }

    // The end-of-quiz summary for the current tallies.
    QString summaryText() const;

    // Opens a file as the quiz without the dialog (used by tests and tools). False when there
    // is no name, or when the file cannot be played as a quiz: then no quiz is open, the
    // question area is empty and one message box said which file and why.
    bool openQuiz(const QString& fileName);
    // Starts the quiz whose file `fileName` is already open on channel() through
    // QuizChannel::openQuizFile (velmo-check, which reads each file once): detects its format
    // and shows the first question.
    void startQuiz(const QString& fileName);
    // A file chosen outside the dialog (dropped on the window): opened as if it had been
    // chosen in File > Apri, and remembered as the dialog's last choice.
    bool openChosenFile(const QString& fileName);
    // The file named on the command line, opened at start-up the same way; a file that cannot
    // be opened gives its message and leaves the start window as it was, its button included.
    bool openAtStart(const QString& fileName);

    // Plays the quiz whose file would hold `bytes` as if it had been opened from `fileName`,
    // which is never read: pictures and sounds are looked up beside it (with no name, only by an
    // absolute path or in the working folder). The text is held and played from memory to the
    // end, whatever happens to the file meanwhile. False when the bytes cannot be played as a
    // quiz: then no quiz is open and one message box said why.
    bool playQuizBytes(const QByteArray& bytes, const QString& fileName);

    static const QString kFilters;
    static const QString kTitle;

private:
    // Shared by both formats.
    // Clears the five options: unchecked, disabled, without caption.
    void cl_opt();
    // Enables the five options (Option5 first); captions, checks and visibility stay.
    void set_opt();
    // Empties the question, the correction and the options before a question is set up.
    void clearQuestionArea();
    // A question is on screen: Confirm is offered and the first answer has the focus.
    void offerConfirm();
    // The answer is judged: Confirm goes and "Nuova domanda" is offered with the focus.
    void offerNextQuestion();
    // The end of the quiz: the summary in the question label, with the focus.
    void showSummary();
    // The first steps of every opening: the start button goes, and the quiz in progress ends.
    void endQuizInProgress();
    // After an open that failed: an empty question area without buttons, then the message.
    void openFailed(const QString& message);
    // Starts the quiz open on the channel, whose file had `stamp` when it was read.
    void beginQuiz(const QString& fileName, const QuizFileStamp& stamp);
    // Closes the quiz file and forgets its records.
    void closeQuizFile();
    // The format of the quiz on the open channel, which then starts again at its first item.
    void Velmo_version();
    // Loads the picture a question names, looked up as a Windows path; false when none shows.
    bool loadQuestionPicture(const QString& written);

    // Line format.
    // One question: the next block of lines read and shown, or the summary at the file's end.
    void lineCycle();
    // Puts the block's line at `position` in its place; true when the block ends with it.
    bool placeBlockLine(int position, QString& line);
    // The block's picture, centred in Frame4.
    void showBlockPicture(const QString& written);

    // Record format. New_version is one question: find it, show it, offer the answer.
    void New_version();
    bool findNextRecord();
    bool indexRecordFile();
    bool nextReadableRecord(RecordIndex& records);
    bool readRecord(const RecordPair& pair, QString* problem);
    // Parses the record just read into the state's fields and lines 1-7; false, with why, if not.
    bool lettura(QString* problem);
    struct SkippedRecord
    {
        qint16 number;
        int line;
        QString problem;
    };
    void reportSkippedRecords(const SkippedRecord& first, const SkippedRecord& last);
    bool showRecordQuestion(quint64 run);
    bool showRecordPicture(quint64 run);
    void hideAbsentOptions();
    bool offerRecordAnswer(quint64 run);
    void endRecordQuiz();
    // At the end of a record quiz: the question count back to 0 and the options cleared.
    void reset();
    // The timed wait: handles window events until Confirm or the time is up (answer 7 then).
    void counter();
    // The time of the wait in progress, in seconds, the time factor applied.
    double waitTime() const;
    // Judges a record-format answer as judgeMode says, counts it and offers "Nuova domanda".
    void OK_NEW();
    // Opens and plays the question's sound, when its record names one.
    void startSoundCue();
    // Stops and closes the question's sound.
    void closeSoundCue();

    QuizScreen& m_screen;
    SoundControl& m_sound;
    QuizState m_state;
    QuizChannel m_channel;
    QuizFileStamp m_fileStamp; // the quiz file's stamp when the text on the channel was read

    // A record-format quiz while it is played: the text read from its file (the channel itself
    // is closed between questions), its records by number and the file's stamp at that reading.
    struct RecordFile
    {
        RecordFile(const QuizChannel& read, const QuizFileStamp& readStamp) : stamp(readStamp)
        {
            text.openText(read.text(), read.encoding());
        }
        QuizChannel text;
        RecordIndex records{text};
        QuizFileStamp stamp;
    };
    std::optional<RecordFile> m_recordFile;

    // The text of a quiz given as bytes (playQuizBytes): the quiz's file is never looked at.
    struct HeldText
    {
        QString text;
        QuizTextEncoding encoding;
    };
    std::optional<HeldText> m_held;

    QString m_dialogFileName; // the dialog's memory of the name last chosen
    quint64 m_run = 0;        // changes when a quiz is opened or the program ends
    bool m_ending = false;
    bool m_questionJudged = false;
    double m_timeFactor = 1.0;
    QString m_markerLine; // marker line of the line-format block on screen, if it had one
};

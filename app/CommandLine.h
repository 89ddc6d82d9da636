#pragma once

#include <QString>
#include <QStringList>

// What the program is asked to do by its command line: velmo [opzioni] [FILE].
struct CommandLine
{
    enum class Action {
        Play,    // show the window, opening quizFile at start when one is given
        Help,    // print text on standard output, exit status 0
        Version, // print text on standard output, exit status 0
        Error,   // print text (the fault and how to ask for help) on standard error, status 2
    };

    Action action = Action::Play;
    QString quizFile;        // Play: the quiz to open, as an absolute path; empty for none
    double timeFactor = 1.0; // Play: what every timed picture and answer is multiplied by
    QString text;            // Help, Version, Error: what to print

    int exitStatus() const { return action == Action::Error ? 2 : 0; }
};

// The program's arguments as given. A file name that is not UTF-8 (a quiz named in Windows-1252
// bytes on an old USB stick) keeps its bytes (fileNameFromBytes), so that it opens.
QStringList commandLineArguments(int argc, const char* const* argv);

// Reads the program's arguments, the program's own name first. Relative file names are taken
// from the current folder. Qt's own options must have been removed (QApplication does).
CommandLine parseCommandLine(const QStringList& arguments);

// True when some argument may be an option Qt takes for itself (a single dash and a word, as
// -platform or -style): such arguments are only known once QApplication has removed them.
bool mayHoldQtOptions(const QStringList& arguments);

// Prints the text of Help, Version and Error where it belongs; returns the exit status.
int printCommandLineAnswer(const CommandLine& command);

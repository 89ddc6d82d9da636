// The player's command line over any arguments (the input split at NUL bytes, each argument by
// its bytes as a shell passes them): an answer is always given, and what it says holds. A time
// factor played is within the bounds --tempo states and is the one written; a file is opened by
// an absolute path that keeps the bytes given; a refusal says what is wrong and how to ask for
// help.

#include "tests/fuzz/FuzzSupport.h"

#include "app/CommandLine.h"
#include "quiz/QuizFile.h"
#include "quiz/TimeFactor.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const QByteArray bytes = fuzzBytes(data, size);
    QList<QByteArray> given = bytes.split('\0');
    if (given.size() > 64)
        return 0;
    given.prepend("velmo");
    std::vector<const char*> argv;
    for (const QByteArray& argument : given)
        argv.push_back(argument.constData());
    const QStringList arguments = commandLineArguments(int(argv.size()), argv.data());
    FUZZ_EXPECT(arguments.size() == given.size());
    for (qsizetype i = 0; i < given.size(); ++i)
        FUZZ_EXPECT(fileNameBytes(arguments.at(i)) == given.at(i));

    const CommandLine command = parseCommandLine(arguments);
    mayHoldQtOptions(arguments);
    switch (command.action) {
    case CommandLine::Action::Play: {
        FUZZ_EXPECT(command.text.isEmpty());
        FUZZ_EXPECT(command.timeFactor >= 0.1 && command.timeFactor <= kLargestTimeFactor);
        FUZZ_EXPECT(command.quizFile.isEmpty() || command.quizFile.startsWith(u'/'));
        // A factor other than 1 was written once, after --tempo.
        const qsizetype end = arguments.indexOf(QStringLiteral("--"));
        const QStringList options = end < 0 ? arguments : arguments.mid(0, end);
        if (command.timeFactor != 1.0) {
            const qsizetype at = options.indexOf(QStringLiteral("--tempo"));
            const QString written =
                at >= 0 && at + 1 < options.size() ? options.at(at + 1) : QString();
            if (at >= 0)
                FUZZ_EXPECT(parseTimeFactor(written) == command.timeFactor);
        }
        break;
    }
    case CommandLine::Action::Help:
    case CommandLine::Action::Version:
        FUZZ_EXPECT(!command.text.isEmpty() && command.exitStatus() == 0);
        break;
    case CommandLine::Action::Error:
        FUZZ_EXPECT(command.text.startsWith(QStringLiteral("velmo: ")));
        FUZZ_EXPECT(command.text.endsWith(QStringLiteral("«velmo --help».\n")));
        FUZZ_EXPECT(command.exitStatus() == 2);
        break;
    }
    return 0;
}

// Writes the hostile files into a folder, to open them by hand or to add them to a corpus:
//   make_hostile_files small FOLDER   the committed ones (tests/data/hostile/ holds their output)
//   make_hostile_files large FOLDER   the large ones, made at test time
#include "tests/support/HostileFiles.h"

#include <QCoreApplication>
#include <QDir>
#include <QTextStream>

int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString set = arguments.value(1);
    if (arguments.size() != 3 || (set != u"small" && set != u"large")) {
        QTextStream(stderr) << "usage: make_hostile_files small|large FOLDER\n";
        return 2;
    }
    const QString folder = arguments.at(2);
    if (!QDir().mkpath(folder)) {
        QTextStream(stderr) << "cannot make " << folder << '\n';
        return 1;
    }
    if (set == u"small")
        writeSmallHostileFiles(folder);
    else
        writeLargeHostileFiles(folder);
    return 0;
}

#include "QuizCheck.h"

#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>

// velmo-check [--json] FILE...
// Exit status: 0 every file plays without warnings, 1 warnings, 2 a file cannot be read.
int main(int argc, char* argv[])
{
    QCoreApplication app(argc, argv);
    QStringList files;
    bool json = false;
    for (const QString& arg : QCoreApplication::arguments().mid(1)) {
        if (arg == u"--json")
            json = true;
        else
            files << arg;
    }
    QTextStream out(stdout);
    QTextStream err(stderr);
    if (files.isEmpty()) {
        err << "uso: velmo-check [--json] FILE...\n";
        return 2;
    }
    QList<CheckReport> reports;
    for (const QString& file : files) {
        reports.append(checkQuizFile(file));
        if (json)
            out << QJsonDocument(reportToJson(reports.last())).toJson(QJsonDocument::Indented);
        else
            out << reportToText(reports.last());
    }
    return checkExitStatus(reports);
}

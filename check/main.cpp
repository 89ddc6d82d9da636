#include "QuizCheck.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QJsonDocument>
#include <QTextStream>

#include <cstdio>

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
    int status = 0;
    for (const QString& file : files) {
        const CheckReport report = checkQuizFile(file);
        if (json)
            out << QJsonDocument(reportToJson(report)).toJson(QJsonDocument::Indented);
        else
            out << reportToText(report);
        if (!report.readable)
            status = 2;
        else if (!report.warnings.isEmpty() && status == 0)
            status = 1;
    }
    return status;
}

/*
 * Takes a number and its text from a channel as one pair, and reduces a record's sound field to a
 * lower-case name, or to nothing.
 */
#include "RecordFile.h"

RecordPair readRecordPair(QuizChannel& channel)
{
    RecordPair pair;
    pair.number = channel.readNumber();
    // Asked before readText() moves the channel on to the next item.
    pair.line = channel.itemLine();
    pair.numberEndedLine = channel.itemEndedLine();
    pair.text = channel.readText(&pair.haveText);
    pair.textLine = channel.itemLine();
    pair.textEndedLine = channel.itemEndedLine();
    return pair;
}

std::optional<QString> soundCueName(const QString& soundField)
{
    if (soundField == QString(40, u' '))
        return std::nullopt;
    QString name = soundField.toLower();
    qsizetype end = name.size();
    while (end > 0 && name.at(end - 1) == u' ')
        --end;
    name.truncate(end);
    return name;
}

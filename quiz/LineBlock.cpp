/*
 * Cuts the next block of lines from a channel, up to a marker line or the length limit, and works
 * out from its size how many answers it has.
 */
#include "quiz/LineBlock.h"

#include "quiz/QuizChannel.h"
#include "quiz/QuizFileRules.h"

int LineBlock::answerCount() const
{
    // The marker is line `size`, so the answers end at size - 1.
    if (marked && size <= kLastAnswerLine + 1)
        return size - kFirstAnswerLine;
    return kLastAnswerLine - kFirstAnswerLine + 1;
}

LineBlock readLineBlock(QuizChannel& channel)
{
    LineBlock block;
    block.bytes = {-1, -1};
    while (!channel.atEnd()) {
        ++block.size;
        QString& line = block.lines[size_t(block.size)];
        line = channel.readText();
        const ByteSpan item = channel.itemBytes();
        if (block.size == 1) {
            block.line = channel.itemLine();
            block.bytes.begin = item.begin;
        }
        block.bytes.end = item.end;
        block.marked = endsBlock(block.size, line);
        if (block.marked || block.size >= kLongestBlock) {
            block.complete = true;
            break;
        }
    }
    return block;
}

#pragma once

#include "quiz/TextByteMap.h"

#include <QString>

#include <array>

class QuizChannel;

// One block of a line-format quiz as the player cuts it: lines read one item at a time until a
// marker line from the fifth on, or the ninth line, ends it. Lines are kept as read (a picture
// line keeps its mark).
struct LineBlock
{
    std::array<QString, 10> lines; // 1..size; element 0 unused
    int size = 0;
    // False when the file ended before the block did: such a block is never asked.
    bool complete = false;
    // True when a marker line ends the block (line `size`); the right answer is its digit.
    bool marked = false;
    int line = 0;   // file line of the block's first line
    ByteSpan bytes; // the items' bytes, when the channel knows them ({-1, -1} otherwise)

    // How many options the block fills: 2 to 5.
    int answerCount() const;
};

// Reads the next block from the channel (nothing when it is at its end: size 0).
LineBlock readLineBlock(QuizChannel& channel);

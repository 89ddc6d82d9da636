// The quiz document over any bytes: unchanged, it gives back the very bytes, and its spans
// cover the file in order; after one change (chosen by the input's first byte) the bytes read
// back with that change and nothing else, or the change is refused and nothing changed. Each
// change to the list of questions (remove, duplicate, move, insert a copy), made at the question
// the second byte picks, keeps every question playing as it did, in its new order.

#include "tests/fuzz/FuzzSupport.h"

#include "quiz/QuizDocument.h"

#include <algorithm>

namespace {

struct Change
{
    QuizField field;
    QVariant value;
};

// A change picked by one byte, with values that fit and values that do not.
Change changeFor(unsigned char pick)
{
    static const QString texts[] = {
        QStringLiteral("Nuovo"), QStringLiteral(" a, b "), QStringLiteral("#5"), QString(),
        QStringLiteral("Łódź"),  QString(130, u'x'),       QStringLiteral("x")};
    const int fields = int(QuizField::AnswerSeconds) + 1;
    const auto field = QuizField(pick % fields);
    const int variant = pick / fields;
    switch (field) {
    case QuizField::Right:
    case QuizField::PictureSeconds:
    case QuizField::AnswerSeconds:
        return {field, QVariant(QList<int>{3, 0, -1, 9999, 40000}.at(variant % 5))};
    case QuizField::Judged:
    case QuizField::PictureTimed:
    case QuizField::AnswerTimed:
        return {field, QVariant(variant % 2 == 0)};
    case QuizField::Mode:
        return {field, QVariant(QStringList{QStringLiteral("A"), QStringLiteral("Y"),
                                            QStringLiteral("N"), QStringLiteral("Q")}
                                    .at(variant % 4))};
    default:
        return {field, QVariant(texts[variant % 7])};
    }
}

// The changes to the list of questions.
enum class ListChange { Remove, Duplicate, Move, Insert };

// One change to the list of questions, on a document of its own read from `bytes`: refused
// with nothing changed, or read back as the questions before, each playing as it did, in the
// order the change says; in the line format the bytes before the first question touched stay.
void checkListChange(const QByteArray& bytes, const QList<QuizQuestion>& before, ListChange kind,
                     int index, int other)
{
    QuizDocument document;
    document.setBytes(bytes);
    const int count = int(before.size());
    QList<int> expected; // indexes into `before`; -1 for the question inserted
    for (int i = 0; i < count; ++i)
        expected << i;
    const qsizetype keep =
        document.questionBytes(kind == ListChange::Move ? std::min(index, other) : index).begin;
    QString error;
    bool done = false;
    switch (kind) {
    case ListChange::Remove:
        expected.removeAt(index);
        done = document.removeQuestion(index, &error);
        break;
    case ListChange::Duplicate:
        expected.insert(index + 1, index);
        done = document.duplicateQuestion(index, &error);
        break;
    case ListChange::Move:
        expected.move(index, other);
        done = document.moveQuestion(index, other, &error);
        break;
    case ListChange::Insert:
        expected.insert(index, -1);
        done = document.insertQuestion(index, before.at(other), &error);
        break;
    }
    if (!done) {
        FUZZ_EXPECT(!error.isEmpty());
        FUZZ_EXPECT(document.bytes() == bytes);
        return;
    }
    if (document.format() == QuizFormat::Line)
        FUZZ_EXPECT(document.bytes().left(keep) == bytes.left(keep));
    QuizDocument again;
    again.setBytes(document.bytes());
    FUZZ_EXPECT(again.questionCount() == int(expected.size()));
    for (int i = 0; i < again.questionCount(); ++i) {
        FUZZ_EXPECT(again.question(i) == document.question(i));
        if (expected.at(i) >= 0)
            FUZZ_EXPECT(again.question(i) == before.at(expected.at(i)));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 2)
        return 0;
    const QByteArray bytes = fuzzBytes(data + 2, size - 2);
    QuizDocument document;
    document.setBytes(bytes);
    FUZZ_EXPECT(document.bytes() == bytes);

    QList<ByteSpan> spans;
    for (int i = 0; i < document.questionCount(); ++i)
        spans << document.questionBytes(i);
    for (const UnplayedRecord& unplayed : document.unplayedRecords())
        spans << unplayed.bytes;
    if (document.trailingText().size() > 0)
        spans << document.trailingText();
    std::sort(spans.begin(), spans.end(),
              [](const ByteSpan& a, const ByteSpan& b) { return a.begin < b.begin; });
    for (qsizetype i = 0; i < spans.size(); ++i) {
        FUZZ_EXPECT(spans.at(i).begin >= 0 && spans.at(i).end <= bytes.size());
        FUZZ_EXPECT(i == 0 || spans.at(i).begin == spans.at(i - 1).end);
    }

    if (document.questionCount() == 0)
        return 0;
    QList<QuizQuestion> before;
    for (int i = 0; i < document.questionCount(); ++i)
        before << document.question(i);
    const int index = data[1] % document.questionCount();
    const int other = data[0] % document.questionCount();
    for (const ListChange kind :
         {ListChange::Remove, ListChange::Duplicate, ListChange::Move, ListChange::Insert})
        checkListChange(bytes, before, kind, index, other);

    const ByteSpan span = document.questionBytes(index);
    const Change change = changeFor(data[0]);
    QString error;
    if (!document.setField(index, change.field, change.value, &error)) {
        FUZZ_EXPECT(!error.isEmpty());
        FUZZ_EXPECT(document.bytes() == bytes);
        return 0;
    }
    // Bytes before the question are kept; a later question may be rewritten, but only when
    // the notes name it.
    if (document.format() == QuizFormat::Line)
        FUZZ_EXPECT(document.bytes().left(span.begin) == bytes.left(span.begin));
    QuizDocument again;
    again.setBytes(document.bytes());
    FUZZ_EXPECT(again.questionCount() == int(before.size()));
    for (int i = 0; i < again.questionCount(); ++i) {
        const QuizQuestion now = again.question(i);
        FUZZ_EXPECT(now == document.question(i));
        if (i != index)
            FUZZ_EXPECT(now == before.at(i));
    }
    const QuizQuestion changed = again.question(index);
    if (change.field == QuizField::Right)
        FUZZ_EXPECT(changed.right == change.value.toInt());
    if (change.field == QuizField::Question)
        FUZZ_EXPECT(changed.question.trimmed() == change.value.toString().trimmed());
    if (change.field == QuizField::Mode)
        FUZZ_EXPECT(changed.mode == change.value.toString());
    return 0;
}

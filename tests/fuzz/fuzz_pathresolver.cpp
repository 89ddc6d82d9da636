// The path resolver over a folder tree made once per run in a temporary folder, with the
// shapes that make lookups branch: folders and files whose names differ only in case, a
// folder named like a picture, a link back up the tree and a quiz folder below the current
// one. A path written as absolute is taken below the tree's root, so no run looks outside it.
// Besides finding only existing files, a lookup that stays in the tree reads each of its
// folders at most once per path component and way of trying (see resolveQuizPath), however
// many case twins and ".." steps the path holds.
//
//   root/cwd/a.bmp  root/cwd/Quiz -> ../quiz
//   root/quiz/quiz.vlm  root/quiz/cane.jpg  root/quiz/Cane.JPG/ (a folder)
//   root/quiz/Immagini/{gatto.bmp,Sub/pesce.bmp}  root/quiz/immagini/{Gatto.BMP,sub/}
//   root/quiz/IMMAGINI/  root/quiz/Suoni/Campana.WAV  root/quiz/su -> ..
//   root/quiz/immagini/{tubo.bmp (a named pipe),zero.jpg -> /dev/zero,rotto.jpg -> nothing,
//                       giro.jpg -> giro.jpg}
//   root/quiz/catena/d/d/…/d/y.bmp (a chain of 64 folders)
//   root/quiz/largo/f0000.jpg … f1999.jpg (a wide folder)

#include "tests/fuzz/FuzzSupport.h"

#include "quiz/PathResolver.h"
#include "quiz/TextDecoding.h"

#include <QDirIterator>
#include <QFile>
#include <QTemporaryDir>

namespace {

struct Tree
{
    QTemporaryDir dir{QDir::tempPath() + QStringLiteral("/velmo-fuzz-paths-XXXXXX")};
    QString root;
    QString quizFile;
    QString cwd;
    int folders = 0; // real folders in the tree and above it

    Tree()
    {
        FUZZ_EXPECT(dir.isValid());
        root = dir.path();
        for (const char* file :
             {"cwd/a.bmp", "quiz/quiz.vlm", "quiz/cane.jpg", "quiz/Immagini/gatto.bmp",
              "quiz/Immagini/Sub/pesce.bmp", "quiz/immagini/Gatto.BMP", "quiz/Suoni/Campana.WAV"})
            fuzzWriteFile(root, QString::fromLatin1(file));
        for (const char* folder : {"quiz/Cane.JPG", "quiz/immagini/sub", "quiz/IMMAGINI"})
            fuzzMakeDir(root, QString::fromLatin1(folder));
        FUZZ_EXPECT(QFile::link(QStringLiteral("../quiz"), root + QStringLiteral("/cwd/Quiz")));
        FUZZ_EXPECT(QFile::link(QStringLiteral(".."), root + QStringLiteral("/quiz/su")));
        fuzzMakeOddEntries(root, QStringLiteral("quiz/immagini"));
        fuzzWriteFile(root, QStringLiteral("quiz/catena/") + QStringLiteral("d/").repeated(64) +
                                QStringLiteral("y.bmp"));
        for (int i = 0; i < 2000; ++i)
            fuzzWriteFile(root, QStringLiteral("quiz/largo/f%1.jpg").arg(i, 4, 10, QChar(u'0')));
        quizFile = root + QStringLiteral("/quiz/quiz.vlm");
        cwd = root + QStringLiteral("/cwd");
        folders = int(root.count(u'/')) + 1;
        QDirIterator it(root, QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            ++folders;
        }
    }

    // True when the path, taken against each folder it is looked for in, stays in the tree.
    bool keepsInside(const QString& written) const
    {
        for (const QString& name : {written, QString(written).replace(u'\\', u'/')}) {
            for (const QString& folder : {root + QStringLiteral("/quiz"), cwd}) {
                if (!QDir::cleanPath(QDir(folder).filePath(name)).startsWith(root + u'/'))
                    return false;
            }
        }
        return true;
    }
};

// The folders a lookup may read: each real folder once per component, for each of the five
// ways of trying (two folders by two spellings, then the trailing parts below the quiz).
int mostListings(const Tree& tree, const QString& written)
{
    const int components =
        int(tree.root.count(u'/') + written.count(u'/') + written.count(u'\\')) + 3;
    return 5 * components * tree.folders;
}

const Tree& fuzzTree()
{
    static const Tree tree;
    return tree;
}

} // namespace

// The tree is made before the first input: its 2,000 files are no input's time.
extern "C" int LLVMFuzzerInitialize(int*, char***)
{
    fuzzTree();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Tree& tree = fuzzTree();
    QString written = decodeQuizText(fuzzBytes(data, size));
    if (written.startsWith(u'/'))
        written.prepend(tree.root);

    PathLookupCost cost;
    const QString found = resolveQuizPath(written, tree.quizFile, tree.cwd, &cost);
    FUZZ_EXPECT(found.isEmpty() || QFileInfo(found).isFile());
    if (tree.keepsInside(written))
        FUZZ_EXPECT(cost.folderListings <= mostListings(tree, written));
    // Looked for as any entry, the same path finds at least what it finds as a file, and an
    // entry that is there.
    PathLookupCost entryCost;
    const QString entry = findQuizPathEntry(written, tree.quizFile, tree.cwd, &entryCost);
    // A link to itself is an entry, though nothing stands behind it.
    FUZZ_EXPECT(entry.isEmpty() || QFileInfo(entry).exists() || QFileInfo(entry).isSymLink());
    FUZZ_EXPECT(found.isEmpty() || !entry.isEmpty());
    if (tree.keepsInside(written))
        FUZZ_EXPECT(entryCost.folderListings <= mostListings(tree, written));
    // Without the quiz file only the current folder is searched.
    const QString alone = resolveQuizPath(written, QString(), tree.cwd);
    FUZZ_EXPECT(alone.isEmpty() || QFileInfo(alone).isFile());
    return 0;
}

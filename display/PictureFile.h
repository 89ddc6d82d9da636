#pragma once

#include <QIODevice>
#include <QImage>
#include <QRect>
#include <QSize>
#include <QString>

#include <utility>

// Whether the player can show a picture file, and why not.
enum class PictureStatus {
    Shown,        // the player shows it
    Missing,      // nothing at that path
    Folder,       // not a file: a folder,
    Device,       // a device (/dev/zero, a disk, a terminal),
    Pipe,         // a named pipe (FIFO),
    Socket,       // or a socket
    NoPermission, // a file the user may not read
    NotAPicture,  // no image reader knows its bytes, or its header is broken
    TooLarge,     // its whole image is larger than Qt decodes (QImageReader::allocationLimit)
    Damaged,      // its data is cut short or broken: the decoder says so, or fails on it
};

// How far checkPictureFile reads a picture.
enum class PictureDepth {
    // The kind of file and the header, as the player reads a picture before showing it.
    Header,
    // The same, then the whole picture decoded as the player decodes it, in bounded memory: a
    // JPEG at an eighth of its size, any other format whole (within the allocation limit).
    Decode,
};

struct PictureCheck
{
    PictureStatus status = PictureStatus::Missing;
    QSize size; // as the header gives it, when it reads
    // Damaged: the decoder still gives a picture, wrong or grey where the data is missing or
    // broken (a JPEG cut short); otherwise the player leaves the picture box empty.
    bool partlyShown = false;
};

// Says whether and how the player can show the picture file at path. The kind of file is
// looked at before anything is opened, so a pipe or a device never blocks or floods the
// reader. The player loads pictures after this check at the Header depth; velmo-check warns
// with the Decode depth, so both judge a picture alike.
PictureCheck checkPictureFile(const QString& path, PictureDepth depth);

// The same judgement of a picture already open for reading, from its start: a file opened as
// checkPictureFile opens it, or bytes in memory.
PictureCheck checkPicture(QIODevice& device, PictureDepth depth);

// A picture file of which only a part is ever shown: opening reads the header (the size), and
// the pixels are decoded for the part asked for. JPEG and SVG decode just that part; formats
// whose reader cannot (BMP, PNG, GIF …) are decoded whole when opened, and the whole image is
// let go at the first part taken from it.
class PictureFile
{
public:
    PictureFile() = default;
    // A picture known to be readable (a resource), read only when a part is asked for.
    explicit PictureFile(QString path) : m_path(std::move(path)) {}

    // Opens `path`. Fails, and leaves this as it was, for what checkPictureFile refuses at the
    // Header depth (not a regular readable file, no picture, broken header, a whole image
    // larger than Qt decodes) and for a format read whole whose decoder fails.
    bool open(const QString& path);
    bool isNull() const { return m_path.isEmpty(); }
    QSize size() const { return m_size; }

    // The pixels of `part`, a rectangle inside the picture; a null image when the decoder
    // fails on the picture's data.
    QImage read(QRect part);

private:
    QString m_path;
    QSize m_size;
    QImage m_whole;
};

/*
 * Shows what the picture or sound name of a question leads to, and plays the sound on request. A
 * name comes in through showName(); refresh() then looks it up with a MediaLookup built for the
 * current quiz and turns the outcome into text and, for a picture, a thumbnail. listen() works on
 * the same stored name and lookup, hands the file given by found() to a sound control, and leaves
 * a timer to notice the end. Lookup and thumbnails are kept until setQuizFile() is called, which
 * is what makes files be looked up afresh. MediaDialogs holds the questions put to the user as
 * replaceable functions.
 */
#include "edit/MediaField.h"

#include "check/QuestionRules.h"
#include "display/PictureFile.h"
#include "edit/EditorDialogs.h"
#include "media/SoundModuleControl.h"
#include "quiz/PathResolver.h"
#include "quiz/RecordFormat.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

namespace {

const QSize kThumbnail(160, 120);

} // namespace

// Compares the picture with the room its format gives it. Both sides must fit: a picture one pixel
// too wide is reported as partly shown even when its height is fine. A picture exactly as large as
// the room counts as whole.
QString pictureFitText(QuizFormat format, QSize size)
{
    const bool line = format == QuizFormat::Line;
    const QSize room = pictureRoom(line ? QuestionFormat::Line : QuestionFormat::Record);
    const QString where = line ? QStringLiteral("riquadro %1 x %2, al centro")
                               : QStringLiteral("riquadro %1 x %2 dall'angolo in alto a sinistra");
    // Filled in before it goes into the sentences below, so its own %1 and %2 do not mix with
    // theirs.
    const QString place = where.arg(room.width()).arg(room.height());
    if (size.width() <= room.width() && size.height() <= room.height())
        return QStringLiteral("%1 x %2 pixel: il giocatore la mostra intera (%3).")
            .arg(size.width())
            .arg(size.height())
            .arg(place);
    return QStringLiteral("%1 x %2 pixel: il giocatore ne mostra solo %3 (%4).")
        .arg(size.width())
        .arg(size.height())
        .arg(line ? QStringLiteral("la parte centrale")
                  : QStringLiteral("la parte in alto a sinistra"),
             place);
}

// Builds the widgets for one kind only: m_thumbnail stays null for a sound and m_listen stays null
// for a picture, so the shared methods test these pointers before using them.
MediaField::MediaField(MediaKind kind, QWidget* parent) : QWidget(parent), m_kind(kind)
{
    const bool picture = kind == MediaKind::Picture;
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(0, 0, 0, 0);
    m_choose = new QPushButton(picture ? QStringLiteral("Sc&egli l'immagine...")
                                       : QStringLiteral("Sceg&li il suono..."));
    m_choose->setObjectName(QStringLiteral("choose"));
    m_info = new QLabel;
    m_info->setObjectName(QStringLiteral("mediaInfo"));
    m_info->setWordWrap(true);
    m_info->setAccessibleName(picture ? QStringLiteral("Immagine: come si vede")
                                      : QStringLiteral("Suono: dove si trova"));
    m_info->setTextInteractionFlags(Qt::TextSelectableByMouse);
    grid->addWidget(m_choose, 0, 0, Qt::AlignTop);
    if (picture) {
        m_thumbnail = new QLabel;
        m_thumbnail->setObjectName(QStringLiteral("thumbnail"));
        m_thumbnail->setFixedSize(kThumbnail);
        m_thumbnail->setAlignment(Qt::AlignCenter);
        m_thumbnail->setFrameShape(QFrame::StyledPanel);
        m_thumbnail->setAccessibleName(QStringLiteral("Anteprima dell'immagine"));
        // The thumbnail and the text beside it span two rows, so a tall thumbnail does not stretch
        // the row of the button.
        grid->addWidget(m_thumbnail, 0, 1, 2, 1, Qt::AlignTop);
        grid->addWidget(m_info, 0, 2, 2, 1, Qt::AlignTop);
    } else {
        m_listen = new QPushButton(QStringLiteral("&Ascolta"));
        m_listen->setObjectName(QStringLiteral("listen"));
        m_listen->setAccessibleName(QStringLiteral("Ascolta il suono"));
        grid->addWidget(m_listen, 0, 1, Qt::AlignTop);
        grid->addWidget(m_info, 0, 2, Qt::AlignTop);
        connect(m_listen, &QPushButton::clicked, this, &MediaField::listen);
    }
    grid->setColumnStretch(2, 1);
    connect(m_choose, &QPushButton::clicked, this, &MediaField::chooseRequested);
    m_typed = new QTimer(this);
    m_typed->setSingleShot(true);
    m_typed->setInterval(300); // once the name is typed, not at every key
    connect(m_typed, &QTimer::timeout, this, &MediaField::refresh);
    m_sounding = new QTimer(this);
    m_sounding->setInterval(200);
    // Polls the control while a sound plays. stopSound() also stops this timer, so the end is
    // announced once.
    connect(m_sounding, &QTimer::timeout, this, [this] {
        if (m_cue && m_cue->sounding())
            return;
        stopSound();
        emit status(QStringLiteral("Fine del suono."));
    });
    // Comes last because it writes to the widgets made above; with no name yet it shows the text
    // for an empty field.
    refresh();
}

// The old control is closed before it is dropped, and the next listen() makes one with the new
// maker. An empty maker brings back the default control.
void MediaField::setSoundMaker(std::function<std::unique_ptr<SoundControl>()> maker)
{
    stopSound();
    m_cue.reset();
    m_makeSound = std::move(maker);
}

// The child widgets and timers that stopSound() touches still exist here, since QWidget deletes
// its children only after this body has run.
MediaField::~MediaField()
{
    stopSound();
}

// The same name can mean another file beside another quiz, so both caches go, even when the path
// is unchanged. The name stays and is looked up again at once.
void MediaField::setQuizFile(const QString& quizPath)
{
    stopSound();
    m_quizPath = quizPath;
    m_lookup.reset();
    m_thumbnails.clear();
    refresh();
}

// The name is stored at once even when `later` is set, so listen() already works on the new one;
// only the display waits. Each call with `later` restarts the wait: keys at 0, 100 and 200 ms give
// one refresh at 500 ms.
void MediaField::showName(const QString& written, QuizFormat format, bool later)
{
    // Showing the same name in the same format again, as after an edit to another field, leaves a
    // playing sound alone.
    if (written != m_name || format != m_format)
        stopSound();
    m_name = written;
    m_format = format;
    if (later) {
        m_typed->start();
        return;
    }
    // Drops a refresh still waiting from typing, which would only repeat this one.
    m_typed->stop();
    refresh();
}

// The path of the file the name leads to; empty without a quiz or a name. A sound name is first
// padded with spaces to the width of its record field and passed through soundCueName(), and when
// that yields nothing an empty name is resolved.
QString MediaField::found() const
{
    if (m_quizPath.isEmpty() || m_name.isEmpty())
        return QString();
    QString asLookedUp = m_name;
    if (m_kind == MediaKind::Sound)
        asLookedUp =
            soundCueName(m_name.leftJustified(RecordFields::sound.width)).value_or(QString());
    return resolveQuizPath(asLookedUp, m_quizPath, QDir::currentPath());
}

// Starts from a hidden thumbnail and returns early in the cases that have none, so a picture from
// an earlier name cannot stay on view.
void MediaField::refresh()
{
    const bool picture = m_kind == MediaKind::Picture;
    if (m_thumbnail) {
        m_thumbnail->clear();
        m_thumbnail->hide(); // shown when there is a picture to show
    }
    // Depends on the name alone: for a sound that cannot be found the button stays usable, and
    // listen() says what is wrong.
    if (m_listen)
        m_listen->setEnabled(!m_name.isEmpty());
    if (m_name.isEmpty()) {
        m_info->setText(picture ? QStringLiteral("Nessuna immagine.")
                                : QStringLiteral("Nessun suono."));
        return;
    }
    if (m_quizPath.isEmpty()) {
        m_info->setText(
            QStringLiteral("Il quiz non è ancora salvato: %1 si cerca nella "
                           "cartella del quiz, che non c'è ancora.")
                .arg(picture ? QStringLiteral("l'immagine") : QStringLiteral("il suono")));
        return;
    }
    // Made at first need, because it requires the path of a saved quiz, then shared with listen()
    // until the quiz file is set again.
    if (!m_lookup)
        m_lookup.emplace(m_quizPath);
    if (!picture) {
        const std::optional<MediaProblem>& problem = m_lookup->sound(m_name);
        if (problem) {
            m_info->setText(QStringLiteral("⚠ ") + problem->message);
            return;
        }
        // The file is shown relative to the quiz's folder, with the separators of the platform.
        m_info->setText(
            QStringLiteral("Trovato: %1")
                .arg(QDir::toNativeSeparators(
                    QDir(QFileInfo(m_quizPath).absolutePath()).relativeFilePath(found()))));
        return;
    }
    const MediaLookup::Picture& look = m_lookup->picture(m_name);
    if (look.problem) {
        m_info->setText(QStringLiteral("⚠ ") + look.problem->message);
        // A damaged picture the player still draws in part is shown as it will be drawn.
        if (look.size.isEmpty())
            return;
    } else {
        m_info->setText(pictureFitText(m_format, look.size));
    }
    // Keyed by the name as written, so going back to an earlier name does not decode its picture
    // again.
    auto it = m_thumbnails.find(m_name);
    if (it == m_thumbnails.end()) {
        // Decoded by the player's own loader, after the same checks, so the thumbnail is what
        // the pupil will see.
        QImage image;
        PictureFile file;
        if (file.open(found()))
            image = file.read(QRect(QPoint(0, 0), file.size()));
        // Keeps the proportions inside 160 x 120: 640 x 480 becomes 160 x 120, 300 x 300 becomes
        // 120 x 120, and a smaller picture is enlarged.
        if (!image.isNull())
            image = image.scaled(kThumbnail, Qt::KeepAspectRatio, Qt::SmoothTransformation);
        // A null image is stored too, so a picture that failed to decode is not tried again at
        // each refresh; the test below then leaves the thumbnail hidden.
        it = m_thumbnails.insert(m_name, image);
    }
    if (!it->isNull()) {
        m_thumbnail->setPixmap(QPixmap::fromImage(*it));
        m_thumbnail->show();
    }
}

// Can be called at any time, also when nothing plays or no control was made yet. The control is
// closed but kept for the next listen().
void MediaField::stopSound()
{
    if (m_cue)
        m_cue->setCommand(QStringLiteral("close"));
    m_playing = false;
    m_sounding->stop();
    if (m_listen) {
        m_listen->setText(QStringLiteral("&Ascolta"));
        m_listen->setAccessibleName(QStringLiteral("Ascolta il suono"));
    }
}

// The button is a toggle: a click while playing stops the sound. Otherwise name, quiz and file are
// checked in turn, and each failure is told through status() before a control is made, so the
// sound module is not loaded in vain.
void MediaField::listen()
{
    if (m_playing) {
        stopSound();
        emit status(QStringLiteral("Suono fermato."));
        return;
    }
    if (m_name.isEmpty()) {
        emit status(QStringLiteral("Nessun suono da ascoltare."));
        return;
    }
    if (m_quizPath.isEmpty()) {
        emit status(QStringLiteral("Salva prima il quiz: il suono si cerca nella sua cartella."));
        return;
    }
    if (!m_lookup)
        m_lookup.emplace(m_quizPath);
    if (const std::optional<MediaProblem>& problem = m_lookup->sound(m_name)) {
        emit status(QStringLiteral("Il suono non si può ascoltare: %1").arg(problem->message));
        return;
    }
    if (!m_cue)
        m_cue = m_makeSound ? m_makeSound()
                            : std::unique_ptr<SoundControl>(std::make_unique<SoundModuleControl>());
    // The device is chosen by the name's ending, as the player chooses it.
    const QString name = found();
    // Lowered only to compare endings: "INNO.MID" selects Sequencer, while the control gets the
    // path as found() gave it. Other endings leave the device type empty.
    const QString lowered = name.toLower();
    m_cue->setDeviceType(lowered.endsWith(u"wav")   ? QStringLiteral("WaveAudio")
                         : lowered.endsWith(u"mid") ? QStringLiteral("Sequencer")
                                                    : QString());
    m_cue->setFileName(name);
    m_cue->setWait(true);
    m_cue->setCommand(QStringLiteral("Open"));
    m_cue->setCommand(QStringLiteral("Play"));
    // The file was found and read as a wave or MIDI sound: what does not sound now has no
    // output to sound on.
    if (!m_cue->sounding()) {
        // Closes what Open may have left open. m_playing is still false and the button still
        // offers to listen, so the next click tries again.
        m_cue->setCommand(QStringLiteral("close"));
        emit status(QStringLiteral("Il suono non si può ascoltare: nessuna uscita audio "
                                   "disponibile su questo computer (o il file non si apre)."));
        return;
    }
    // Set only once the control reports sound. From here the timer looks every 200 ms and resets
    // the button when the sound ends.
    m_playing = true;
    m_sounding->start();
    m_listen->setText(QStringLiteral("Fe&rma"));
    m_listen->setAccessibleName(QStringLiteral("Ferma il suono"));
    emit status(QStringLiteral("In ascolto: %1 (premi «Ferma» per smettere).").arg(m_name));
}

// The functions capture the window's pointer and not this object, so they can be copied or
// replaced one by one, but the window must outlive them.
MediaDialogs::MediaDialogs(QWidget& window)
{
    QWidget* parent = &window;
    chooseFile = [parent](MediaKind kind, const QString& folder) -> std::optional<QString> {
        const bool picture = kind == MediaKind::Picture;
        // Endings are listed in both letter cases because some file dialogs match patterns
        // case-sensitively.
        const QString filter =
            picture ? QStringLiteral("Immagini (*.bmp *.BMP *.jpg *.JPG *.jpeg *.JPEG *.png *.PNG "
                                     "*.gif *.GIF);;Tutti i file (*)")
                    : QStringLiteral("Suoni (*.wav *.WAV *.mid *.MID *.midi *.MIDI);;Tutti i file "
                                     "(*)");
        const QString name = QFileDialog::getOpenFileName(
            parent,
            picture ? QStringLiteral("Scegli l'immagine") : QStringLiteral("Scegli il suono"),
            folder, filter);
        // A cancelled dialog gives an empty name, turned here into nullopt so callers need not
        // know that convention.
        return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    };
    askSaveFirst = [parent] {
        return askTwoWays(parent, QMessageBox::Question,
                          QStringLiteral("Il quiz non è ancora salvato."),
                          QStringLiteral("Immagini e suoni si cercano a partire dalla cartella "
                                         "del quiz: salvarlo adesso?"),
                          QStringLiteral("&Salva..."), QStringLiteral("&Annulla"));
    };
    askCopy = [parent](const QString& problem, const QString& copyName) {
        return askTwoWays(parent, QMessageBox::Question, problem,
                          QStringLiteral("Copiarlo accanto al quiz come «%1»? Il file scelto "
                                         "resta dov'è; la copia va tenuta insieme al quiz.")
                              .arg(copyName),
                          QStringLiteral("&Copia"), QStringLiteral("&Annulla"));
    };
    // Wording follows the number of names to copy. Names in `outside` are only mentioned in the
    // explanation: the answer given does not concern them.
    askCarry = [parent](const QStringList& names, const QStringList& outside) {
        const bool one = names.size() == 1;
        QString info = one ? QStringLiteral("Copiarlo accanto al quiz, con lo stesso nome? Il file "
                                            "di prima resta dov'è.")
                           : QStringLiteral("Copiarli accanto al quiz, con gli stessi nomi? I file "
                                            "di prima restano dove sono.");
        if (!outside.isEmpty())
            info += QStringLiteral("\n\nNon si può copiare, perché il nome esce dalla cartella "
                                   "del quiz: %1")
                        .arg(quotedNames(outside));
        return askTwoWays(parent, QMessageBox::Question,
                          (one ? QStringLiteral("Dalla nuova cartella il quiz non trova più "
                                                "questo file:\n%1")
                               : QStringLiteral("Dalla nuova cartella il quiz non trova più "
                                                "questi file:\n%1"))
                              .arg(quotedNames(names)),
                          info, QStringLiteral("&Copia"), QStringLiteral("&Non copiare"));
    };
}

// Keeps a message box at a readable height: 12 names give ten quoted lines and "e altri 2", ten
// names give just their lines, and an empty list gives an empty string.
QString quotedNames(const QStringList& names)
{
    constexpr int kShown = 10;
    QStringList lines;
    for (const QString& name : names.mid(0, kShown))
        lines << QStringLiteral("«%1»").arg(name);
    if (names.size() > kShown)
        lines << QStringLiteral("e altri %1").arg(names.size() - kShown);
    return lines.join(u'\n');
}

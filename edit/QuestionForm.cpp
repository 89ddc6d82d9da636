/*
 * Shows one question of a quiz for editing and reports changes as signals, without changing the
 * document itself. load() fills the widgets from the document, with m_loading set so that this is
 * not taken for an edit. Typed text stays pending, meaning different from its entry in m_loaded,
 * until the field is left, Enter is pressed or commitPending() is called; then edited() carries it
 * out. Ticking a box commits pending text first, so changes go out in the order they were made.
 * Refusals and warnings come back through markRefused() and showWarnings(), and the next load()
 * clears both.
 */
#include "edit/QuestionForm.h"

#include "edit/MediaField.h"
#include "quiz/QuizChannel.h"
#include "quiz/RecordFormat.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QSpinBox>
#include <QVBoxLayout>

namespace {

// Removes trailing spaces only; leading spaces, inner spaces and other white space stay. Text made
// of spaces alone becomes empty.
QString trimmedEnd(QString text)
{
    while (text.endsWith(u' '))
        text.chop(1);
    return text;
}

} // namespace

// The comparison is exact: an empty mode, a lower-case letter or an unknown one gets the last
// text, for a question that is not judged.
QString judgeModeExplanation(const QString& mode)
{
    if (mode == u"A")
        return QStringLiteral("Risposta giusta: «RISPOSTA ESATTA». Risposta sbagliata: compare il "
                              "testo della risposta esatta. Il punteggio a video si aggiorna. "
                              "Tempo scaduto: «IL TEMPO E' SCADUTO».");
    if (mode == u"Y")
        return QStringLiteral("Risposta giusta: «RISPOSTA ESATTA». Risposta sbagliata: «RISPOSTA "
                              "ERRATA!». Il punteggio a video si aggiorna. Tempo scaduto: «IL "
                              "TEMPO E' SCADUTO».");
    if (mode == u"N")
        return QStringLiteral("Nessun messaggio: la risposta è contata, ma il punteggio a video "
                              "non si aggiorna. Tempo scaduto: «IL TEMPO E' SCADUTO».");
    return QStringLiteral("Nessun modo: la risposta non è giudicata.");
}

// Replaces straight double quotes with curly ones, and slashes with backslashes in file names.
// Each replacement is one character for one, so the length stays the same and textEdited() can put
// the cursor back where it was.
QString writableText(QString text, bool fileName)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) != u'"')
            continue;
        // A quote opens at the start, after white space or after a bracket, and closes elsewhere:
        // in ("ciao") the first follows the bracket and opens, the second follows a letter and
        // closes.
        const bool opening = i == 0 || text.at(i - 1).isSpace() || text.at(i - 1) == u'(';
        text[i] = opening ? QChar(0x201C) : QChar(0x201D);
    }
    if (fileName)
        text.replace(u'/', u'\\');
    return text;
}

// Lays out the rows from top to bottom, with `row` moving on after each. Widgets that only the
// record format uses are also put in m_recordOnly, which load() shows or hides as a group.
QuestionForm::QuestionForm(QWidget* parent) : QWidget(parent)
{
    auto* grid = new QGridLayout;
    int row = 0;
    addText(QuizField::Question, QStringLiteral("D&omanda"), grid, row++);
    addText(QuizField::Picture, QStringLiteral("&Immagine"), grid, row++);
    m_pictureMedia = new MediaField(MediaKind::Picture);
    grid->addWidget(m_pictureMedia, row++, 1, 1, 4);
    m_pictureTimed = new QCheckBox(QStringLiteral("Immagine a &tempo, secondi:"));
    m_pictureTimed->setAccessibleName(QStringLiteral("Immagine a tempo"));
    m_pictureSeconds = new QSpinBox;
    m_pictureSeconds->setRange(0, 9999);
    // Without keyboard tracking the value is reported when typing ends: entering 120 makes one
    // edit, not three for 1, 12 and 120.
    m_pictureSeconds->setKeyboardTracking(false);
    m_pictureSeconds->setAccessibleName(QStringLiteral("Secondi dell'immagine"));
    grid->addWidget(m_pictureTimed, row, 1);
    grid->addWidget(m_pictureSeconds, row++, 2);
    m_recordOnly << m_pictureTimed << m_pictureSeconds;
    const QuizField answers[] = {QuizField::Answer1, QuizField::Answer2, QuizField::Answer3,
                                 QuizField::Answer4, QuizField::Answer5};
    for (int i = 0; i < 5; ++i) {
        addText(answers[i], QStringLiteral("Risposta &%1").arg(i + 1), grid, row);
        // Only answers 3 to 5 have a box, kept at index i - 2: answer 3 is at 0 and answer 5 at 2.
        if (i >= 2) {
            m_shown[i - 2] = new QCheckBox(QStringLiteral("mostrata"));
            m_shown[i - 2]->setAccessibleName(QStringLiteral("Risposta %1 mostrata").arg(i + 1));
            grid->addWidget(m_shown[i - 2], row, 4);
            m_recordOnly << m_shown[i - 2];
            const int answer = i + 1;
            // Sends how many answers are shown, counted from the first: ticking answer 4 sends 4,
            // unticking it sends 3. The signal clicked() comes from the user and not from
            // setChecked(), so load() does not set this off.
            connect(m_shown[i - 2], &QCheckBox::clicked, this, [this, answer](bool shown) {
                commitPending();
                emit shownEdited(shown ? answer : answer - 1);
            });
        }
        ++row;
    }
    auto* rightLabel = new QLabel(QStringLiteral("Risposta e&satta"));
    m_right = new QSpinBox;
    m_right->setKeyboardTracking(false);
    m_right->setAccessibleName(QStringLiteral("Risposta esatta"));
    rightLabel->setBuddy(m_right);
    grid->addWidget(rightLabel, row, 0);
    grid->addWidget(m_right, row++, 1, Qt::AlignLeft);
    // Unlike clicked(), valueChanged() also fires when load() sets the value or range, hence the
    // test of m_loading.
    connect(m_right, &QSpinBox::valueChanged, this, [this](int value) {
        if (!m_loading)
            emit edited(QuizField::Right, value);
    });

    auto* modeLabel = new QLabel(QStringLiteral("Modo di &giudizio"));
    m_mode = new QComboBox;
    m_mode->addItem(QStringLiteral("A: mostra la risposta esatta"), QStringLiteral("A"));
    m_mode->addItem(QStringLiteral("Y: dice solo giusto o sbagliato"), QStringLiteral("Y"));
    m_mode->addItem(QStringLiteral("N: nessun messaggio"), QStringLiteral("N"));
    m_mode->setAccessibleName(QStringLiteral("Modo di giudizio"));
    modeLabel->setBuddy(m_mode);
    m_modeText = new QLabel;
    m_modeText->setWordWrap(true);
    grid->addWidget(modeLabel, row, 0);
    grid->addWidget(m_mode, row++, 1);
    grid->addWidget(m_modeText, row++, 1, 1, 3);
    // The signal activated() fires only on the user's choice, so load() can set the index without
    // causing an edit.
    connect(m_mode, &QComboBox::activated, this, [this](int i) {
        m_modeText->setText(judgeModeExplanation(m_mode->itemData(i).toString()));
        emit edited(QuizField::Mode, m_mode->itemData(i));
    });
    m_judged = new QCheckBox(QStringLiteral("Domanda giudi&cata (se no, la risposta non è "
                                            "commentata né contata)"));
    m_judged->setAccessibleName(QStringLiteral("Domanda giudicata"));
    grid->addWidget(m_judged, row++, 1, 1, 3);
    m_answerTimed = new QCheckBox(QStringLiteral("Risposta a tem&po, secondi:"));
    m_answerTimed->setAccessibleName(QStringLiteral("Risposta a tempo"));
    m_answerSeconds = new QSpinBox;
    m_answerSeconds->setRange(0, 9999);
    m_answerSeconds->setKeyboardTracking(false);
    m_answerSeconds->setAccessibleName(QStringLiteral("Secondi per rispondere"));
    grid->addWidget(m_answerTimed, row, 1);
    grid->addWidget(m_answerSeconds, row++, 2);
    addText(QuizField::Sound, QStringLiteral("S&uono"), grid, row++);
    m_soundMedia = new MediaField(MediaKind::Sound);
    grid->addWidget(m_soundMedia, row++, 1, 1, 4);
    m_recordOnly << m_soundMedia;
    for (auto [media, field] : {std::pair{m_pictureMedia, QuizField::Picture},
                                std::pair{m_soundMedia, QuizField::Sound}}) {
        // The copy `field = field` is needed because a structured binding cannot be captured
        // directly before C++20.
        connect(media, &MediaField::chooseRequested, this,
                [this, field = field] { emit chooseFile(field); });
        connect(media, &MediaField::status, this, &QuestionForm::mediaStatus);
    }
    // Must follow addText() for the sound: until then the maps hold no widgets for it and value()
    // would give null pointers.
    m_recordOnly << modeLabel << m_mode << m_modeText << m_judged << m_answerTimed
                 << m_answerSeconds << m_texts.value(QuizField::Sound)
                 << m_counts.value(QuizField::Sound);
    m_recordOnly << m_labels.value(QuizField::Sound);

    // Text still pending is sent before the box's own change; otherwise a load() set off by that
    // change would overwrite it.
    const auto connectBox = [this](QCheckBox* box, QuizField field) {
        connect(box, &QCheckBox::clicked, this, [this, field](bool on) {
            commitPending();
            emit edited(field, on);
        });
    };
    connectBox(m_judged, QuizField::Judged);
    connectBox(m_pictureTimed, QuizField::PictureTimed);
    connectBox(m_answerTimed, QuizField::AnswerTimed);
    for (auto [spin, field] : {std::pair{m_pictureSeconds, QuizField::PictureSeconds},
                               std::pair{m_answerSeconds, QuizField::AnswerSeconds}}) {
        connect(spin, &QSpinBox::valueChanged, this, [this, field = field](int value) {
            if (!m_loading)
                emit edited(field, value);
        });
    }

    m_problem = new QLabel;
    m_problem->setWordWrap(true);
    m_problem->setObjectName(QStringLiteral("problem"));
    m_problem->setStyleSheet(QStringLiteral("color: #b00000;"));
    m_warnings = new QLabel;
    m_warnings->setWordWrap(true);
    m_warnings->setObjectName(QStringLiteral("warnings"));
    m_warnings->setStyleSheet(QStringLiteral("color: #8a5000;"));
    auto* column = new QVBoxLayout(this);
    column->addLayout(grid);
    column->addWidget(m_problem);
    column->addWidget(m_warnings);
    column->addStretch();
    // Starts blank and disabled. It has to come last, since load() touches nearly all the widgets
    // made above.
    load(QuizDocument(), -1);
}

// Makes one text row and enters its label, edit and counter in the maps under `field`, through
// which the rest of the form reaches them. The label's "&" marks the shortcut key and is taken out
// of the accessible name: "D&omanda" is read as "Domanda".
QLineEdit* QuestionForm::addText(QuizField field, const QString& label, QGridLayout* grid, int row)
{
    auto* title = new QLabel(label);
    auto* edit = new QLineEdit;
    edit->installEventFilter(this); // Ctrl+Z goes to the window's undo
    QString plain = label;
    plain.remove(u'&');
    edit->setAccessibleName(plain);
    title->setBuddy(edit);
    auto* count = new QLabel;
    count->setAccessibleName(plain + QStringLiteral(": caratteri"));
    grid->addWidget(title, row, 0);
    grid->addWidget(edit, row, 1, 1, 2);
    grid->addWidget(count, row, 3);
    m_labels.insert(field, title);
    m_texts.insert(field, edit);
    m_counts.insert(field, count);
    // Fires for the user's typing but not for setText(), so loading a question does not count as
    // typing.
    connect(edit, &QLineEdit::textEdited, this, [this, field] { textEdited(field); });
    // Qt can send this on Enter and again when focus leaves. The entry in m_loaded is updated
    // before the signal, so the second time, or a call from within a receiver, finds nothing new
    // to report.
    connect(edit, &QLineEdit::editingFinished, this, [this, field] {
        QLineEdit* e = m_texts.value(field);
        if (!m_loading && m_index >= 0 && e->text() != m_loaded.value(field)) {
            m_loaded.insert(field, e->text());
            emit edited(field, e->text());
        }
    });
    return edit;
}

bool QuestionForm::eventFilter(QObject* watched, QEvent* event)
{
    // The fields keep no undo of their own: the undo and redo keys reach the window's stack.
    if (event->type() == QEvent::ShortcutOverride) {
        // A line edit would accept this event to claim the key for its own undo. Returning true
        // keeps the event from it, and ignoring the event leaves the key free for the window's
        // shortcut. Ctrl+Y and Ctrl+Shift+Z are named as well because the platform's standard redo
        // keys may not include both.
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->matches(QKeySequence::Undo) || key->matches(QKeySequence::Redo) ||
            key->keyCombination() == QKeyCombination(Qt::ControlModifier, Qt::Key_Y) ||
            key->keyCombination() ==
                QKeyCombination(Qt::ControlModifier | Qt::ShiftModifier, Qt::Key_Z)) {
            event->ignore();
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

// The most characters a field can hold. In the line format one limit serves all fields; in the
// record format each has its own width, and the default case covers the five answers.
int QuestionForm::widthOf(QuizField field) const
{
    if (m_format == QuizFormat::Line)
        return int(QuizChannel::kLongestItem);
    namespace F = RecordFields;
    switch (field) {
    case QuizField::Question:
        return F::question.width;
    case QuizField::Picture:
        return F::picture.width;
    case QuizField::Sound:
        return F::sound.width;
    default:
        return F::answers.width;
    }
}

// Typing is not stopped at the limit, only counted: with a width of 40, 38 characters show
// "restano 2", 40 show "restano 0" and 43 show "3 di troppo". The count is in UTF-16 units, so a
// character outside the basic plane takes two.
void QuestionForm::updateCount(QuizField field)
{
    const int left = widthOf(field) - int(m_texts.value(field)->text().size());
    m_counts.value(field)->setText(left >= 0 ? QStringLiteral("restano %1").arg(left)
                                             : QStringLiteral("%1 di troppo").arg(-left));
}

// Runs at each keystroke and leaves m_loaded alone, so the text remains pending. The preview is
// asked to wait until typing pauses.
void QuestionForm::textEdited(QuizField field)
{
    QLineEdit* edit = m_texts.value(field);
    const QString text =
        writableText(edit->text(), field == QuizField::Picture || field == QuizField::Sound);
    if (text != edit->text()) {
        // setText() moves the cursor to the end, which would throw the user out of the middle of a
        // word. It does not fire the textEdited signal, so this method is not entered again.
        const int cursor = edit->cursorPosition();
        edit->setText(text);
        edit->setCursorPosition(cursor);
    }
    updateCount(field);
    if (field == QuizField::Picture)
        m_pictureMedia->showName(edit->text(), m_format, true);
    else if (field == QuizField::Sound)
        m_soundMedia->showName(edit->text(), m_format, true);
    emit typing();
}

void QuestionForm::setQuizFile(const QString& quizPath)
{
    m_pictureMedia->setQuizFile(quizPath);
    m_soundMedia->setQuizFile(quizPath);
}

// Puts a chosen file name in its field and reports it at once, as if typed and finished. Ignored
// when no question is shown or the field has no text box. The preview is not told here: it takes
// the name at the next load() or keystroke in the field.
void QuestionForm::setFileName(QuizField field, const QString& name)
{
    QLineEdit* edit = m_texts.value(field);
    if (m_index < 0 || !edit)
        return;
    // Text typed before the file was chosen goes out first, as an edit of its own.
    commitPending();
    edit->setText(name);
    updateCount(field);
    m_loaded.insert(field, name);
    emit edited(field, name);
}

// True while a shown question has text that has not been sent through edited(); without a question
// it is false whatever the fields hold.
bool QuestionForm::hasPending() const
{
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it)
        if (m_index >= 0 && it.value()->text() != m_loaded.value(it.key()))
            return true;
    return false;
}

// Sends text still being typed as if its field had been left. Does nothing during load(), when
// some fields already belong to the new question and others do not yet.
void QuestionForm::commitPending()
{
    if (m_index < 0 || m_loading)
        return;
    for (auto it = m_texts.cbegin(); it != m_texts.cend(); ++it) {
        if (it.value()->text() != m_loaded.value(it.key())) {
            // Marks the text as sent, not as accepted: one that was refused is not sent again
            // until it changes or the form is loaded anew.
            m_loaded.insert(it.key(), it.value()->text());
            emit edited(it.key(), it.value()->text());
            return; // only one field is typed in at a time
        }
    }
}

// Resets the text fields directly; the spin boxes and the mode list can carry only warning marks,
// which the empty showWarnings() takes away.
void QuestionForm::clearMarks()
{
    for (QLineEdit* edit : std::as_const(m_texts)) {
        edit->setStyleSheet(QString());
        edit->setToolTip(QString());
    }
    m_problem->clear();
    showWarnings({});
}

// A field without a text box gets no border, only the message under the form.
void QuestionForm::markRefused(QuizField field, const QString& reason)
{
    if (QLineEdit* edit = m_texts.value(field)) {
        // showWarnings() recognises a refused field by comparing this very string, so the two must
        // stay identical.
        edit->setStyleSheet(QStringLiteral("border: 2px solid #b00000;"));
        edit->setToolTip(reason);
    }
    m_problem->setText(QStringLiteral("⚠ Non salvato nel quiz: %1").arg(reason));
}

// Fills the form from question `index`; an index out of range shows blank, disabled fields. All
// values are set while m_loading is true, and loaded() is sent only after it is false again, so
// receivers find a form that reports edits.
void QuestionForm::load(const QuizDocument& document, int index)
{
    m_loading = true;
    m_format = document.format();
    const int before = m_index;
    m_index = index >= 0 && index < document.questionCount() ? index : -1;
    if (m_index != before)
        m_soundMedia->stopSound(); // a sound plays only while its question is shown
    clearMarks();
    const bool record = m_format == QuizFormat::Record;
    for (QWidget* w : std::as_const(m_recordOnly))
        w->setVisible(record);
    setEnabled(m_index >= 0);
    QuizQuestion q;
    QStringList answers;
    if (m_index >= 0) {
        q = document.question(m_index);
        // A record can hold text for answers that are not shown, so its fields are filled from
        // recordAnswers(), while q.answers tells how many are shown.
        answers = record ? document.recordAnswers(m_index) : q.answers;
    }
    const auto setText = [this](QuizField field, const QString& text) {
        m_texts.value(field)->setText(text);
        m_loaded.insert(field, text);
        updateCount(field);
    };
    // Trailing spaces in a record's question would otherwise use up the count of characters left.
    setText(QuizField::Question, record ? trimmedEnd(q.question) : q.question);
    setText(QuizField::Picture, q.picture.value_or(QString()));
    setText(QuizField::Sound, q.sound.value_or(QString()));
    for (int i = 0; i < 5; ++i) {
        // Relies on Answer1 to Answer5 being consecutive values of the enum. An answer missing
        // from the list gives empty text.
        const auto field = QuizField(int(QuizField::Answer1) + i);
        setText(field, answers.value(i));
        // With three answers shown the box of answer 3 is ticked (2 < 3) and those of 4 and 5 are
        // not.
        if (i >= 2)
            m_shown[i - 2]->setChecked(i < q.answers.size());
    }
    // The range comes before the value: in the other order a value could be cut to the range left
    // by a question of the other format.
    m_right->setRange(record ? -32768 : 0, record ? 32767 : 9);
    m_right->setValue(q.right);
    // An unknown or empty mode is not found and gives -1, which leaves the list without a choice.
    const int mode = m_mode->findData(q.mode);
    m_mode->setCurrentIndex(mode);
    m_modeText->setText(judgeModeExplanation(q.mode));
    m_judged->setChecked(q.judged);
    m_pictureTimed->setChecked(q.pictureTimed);
    m_pictureSeconds->setValue(int(q.pictureSeconds));
    m_answerTimed->setChecked(q.answerTimed);
    m_answerSeconds->setValue(int(q.answerSeconds));
    // Comes after the texts and m_format are set, and without the typing delay, so the previews
    // match the question as soon as it appears.
    m_pictureMedia->showName(m_texts.value(QuizField::Picture)->text(), m_format);
    m_soundMedia->showName(m_texts.value(QuizField::Sound)->text(), m_format);
    m_loading = false;
    emit loaded();
}

// The widget that carries the mark of a field; null for the fields edited by check boxes, so
// callers must test it.
QWidget* QuestionForm::fieldWidget(QuizField field) const
{
    switch (field) {
    case QuizField::Right:
        return m_right;
    case QuizField::Mode:
        return m_mode;
    case QuizField::PictureSeconds:
        return m_pictureSeconds;
    case QuizField::AnswerSeconds:
        return m_answerSeconds;
    default:
        return m_texts.value(field);
    }
}

// Replaces the warnings shown before with the given ones. Each message gets its own line under the
// form, while messages for the same field are joined in one tooltip: two about the picture give a
// single border and a tooltip of two lines.
void QuestionForm::showWarnings(const QList<std::pair<QuizField, QString>>& warnings)
{
    QHash<QuizField, QString> now;
    QStringList lines;
    for (const auto& [field, message] : warnings) {
        QString& text = now[field];
        text += (text.isEmpty() ? QString() : QStringLiteral("\n")) + message;
        lines << QStringLiteral("⚠ ") + message;
    }
    // A field refused by the document keeps its own mark.
    const QString refused = QStringLiteral("border: 2px solid #b00000;");
    // Takes the mark off fields that had a warning last time and have none now; those still warned
    // are simply painted again below.
    for (auto it = m_warned.cbegin(); it != m_warned.cend(); ++it) {
        QWidget* w = fieldWidget(it.key());
        if (w && !now.contains(it.key()) && w->styleSheet() != refused) {
            w->setStyleSheet(QString());
            w->setToolTip(QString());
        }
    }
    for (auto it = now.cbegin(); it != now.cend(); ++it) {
        QWidget* w = fieldWidget(it.key());
        if (w && w->styleSheet() != refused) {
            w->setStyleSheet(QStringLiteral("border: 2px solid #d08000;"));
            w->setToolTip(it.value());
        }
    }
    // Kept so that the next call knows which marks to take off.
    m_warned = now;
    m_warnings->setText(lines.join(u'\n'));
}

/*
 * Fills the editor's questions with functions that each run a modal Qt dialog and turn the button
 * pressed or the text chosen into a plain result. The constructor sets them all, and a caller may
 * replace any of them afterwards. Cancelling comes back as Cancel, nullopt or false, so the window
 * can stop without knowing which dialog was shown. The questions with two buttons share
 * askTwoWays().
 */
#include "edit/EditorDialogs.h"

#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>

namespace {

const QString kFilter = QStringLiteral("Quiz di VELMO (*.vlm *.VLM);;Tutti i file (*)");

} // namespace

QString editorTitle()
{
    return QStringLiteral("Editor dei quiz VELMO");
}

EditorDialogs::EditorDialogs(QWidget& window)
{
    // The functions keep this pointer by value, so they must not be called once the window is
    // gone.
    QWidget* parent = &window;
    askUnsaved = [parent](const QString& fileName) {
        QMessageBox box(QMessageBox::Warning, editorTitle(),
                        QStringLiteral("Le modifiche a «%1» non sono salvate.").arg(fileName),
                        QMessageBox::NoButton, parent);
        box.setInformativeText(QStringLiteral("Salvarle prima di chiudere il quiz?"));
        QPushButton* save = box.addButton(QStringLiteral("&Salva"), QMessageBox::AcceptRole);
        QPushButton* discard =
            box.addButton(QStringLiteral("&Non salvare"), QMessageBox::DestructiveRole);
        QPushButton* cancel = box.addButton(QStringLiteral("&Annulla"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        // Escape and the close box count as Annulla, so a box closed without a choice neither
        // saves nor discards.
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == save)
            return Unsaved::Save;
        if (box.clickedButton() == discard)
            return Unsaved::Discard;
        return Unsaved::Cancel;
    };
    chooseOpen = [parent]() -> std::optional<QString> {
        const QString name = QFileDialog::getOpenFileName(parent, QStringLiteral("Apri un quiz"),
                                                          QString(), kFilter);
        return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    };
    chooseSave = [parent](const QString& current) -> std::optional<QString> {
        QString name = QFileDialog::getSaveFileName(parent, QStringLiteral("Salva il quiz come"),
                                                    current, kFilter);
        if (name.isEmpty())
            return std::nullopt;
        // Only a name without any suffix gets one: "storia" becomes "storia.vlm", while
        // "storia.v2" stays as typed.
        if (QFileInfo(name).suffix().isEmpty())
            name += QStringLiteral(".vlm");
        return name;
    };
    chooseFormat = [parent]() -> std::optional<QuizFormat> {
        const QStringList items{QStringLiteral("A righe (domanda, immagine, risposte, esatta)"),
                                QStringLiteral("A record (con tempi, suoni e modi di giudizio)")};
        bool ok = false;
        const QString item =
            QInputDialog::getItem(parent, QStringLiteral("Nuovo quiz"),
                                  QStringLiteral("Formato del quiz:"), items, 0, false, &ok);
        if (!ok)
            return std::nullopt;
        // The list is not editable, so the text returned is one of the two items and comparing it
        // with the first is enough to tell the formats apart.
        return item == items.at(0) ? QuizFormat::Line : QuizFormat::Record;
    };
    askReload = [parent](const QString& fileName) {
        // The last argument makes the button that keeps the changes the default: pressing Enter
        // without reading loses nothing.
        return askTwoWays(
            parent, QMessageBox::Warning,
            QStringLiteral("«%1» è stato cambiato da un altro programma.").arg(fileName),
            QStringLiteral("Ricaricarlo? Le modifiche non salvate andranno perse."),
            QStringLiteral("&Ricarica"), QStringLiteral("&Tieni le mie modifiche"), false);
    };
    message = [parent](const QString& text) { QMessageBox::warning(parent, editorTitle(), text); };
}

bool askTwoWays(QWidget* parent, QMessageBox::Icon icon, const QString& text,
                const QString& informative, const QString& yes, const QString& no,
                bool yesIsDefault)
{
    QMessageBox box(icon, editorTitle(), text, QMessageBox::NoButton, parent);
    box.setInformativeText(informative);
    QPushButton* yesButton = box.addButton(yes, QMessageBox::AcceptRole);
    QPushButton* noButton = box.addButton(no, QMessageBox::RejectRole);
    box.setDefaultButton(yesIsDefault ? yesButton : noButton);
    box.setEscapeButton(noButton);
    box.exec();
    // The pressed button is compared by pointer, so the result doesn't depend on the texts given
    // for the two buttons.
    return box.clickedButton() == yesButton;
}

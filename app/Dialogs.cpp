#include "Dialogs.h"

#include "QuizPlayer.h"

#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>

#include <memory>

namespace {

// "desc|pattern|desc|pattern" to the dialog's filters. The details are hidden, so each filter
// shows its own description, and "*.*" also lists files without a dot in their name.
QStringList dialogFilters(const QString& filters)
{
    const QStringList parts = filters.split(u'|');
    QStringList result;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString pattern = parts.at(i + 1);
        if (pattern == u"*.*") {
            pattern = QStringLiteral("*");
        } else if (pattern.startsWith(QStringLiteral("*."))) {
            // Files from Windows may carry their extension in capitals.
            QString any = QStringLiteral("*.");
            for (QChar c : pattern.mid(2))
                any += c.isLetter() ? QStringLiteral("[%1%2]").arg(c.toLower(), c.toUpper())
                                    : QString(c);
            pattern = any;
        }
        result << parts.at(i) + QStringLiteral(" (") + pattern + QStringLiteral(")");
    }
    return result;
}

// Qt's file dialog reads its history, its last folder and its layout from the user's settings
// ("QtProject.conf" in the configuration folder) when it is made, and writes them back, with the
// folders of the quizzes opened, when it is destroyed; there is no option against it. The
// program keeps nothing between runs, so the user's settings of this process are put inside its
// own read-only resources, where no folder or file can be made: the dialog finds nothing there
// and its writing fails quietly, before any file is touched.
void keepNoSettings()
{
    for (const QSettings::Format format : {QSettings::NativeFormat, QSettings::IniFormat})
        QSettings::setPath(format, QSettings::UserScope, QStringLiteral(":/velmo/no-settings"));
}

} // namespace

void Dialogs::messageBox(const QString& text, MessageIcon icon)
{
    if (m_messageBoxHandler) {
        m_messageBoxHandler(text);
        return;
    }
    QMessageBox box(icon == MessageIcon::Warning ? QMessageBox::Warning : QMessageBox::NoIcon,
                    QuizPlayer::kTitle, text, QMessageBox::Ok, &m_window);
    box.exec();
    // Without a window manager nobody gives the focus back; access keys need it.
    m_window.activateWindow();
}

std::optional<QString> Dialogs::chooseFile(const QString& filters, int selectedFilter,
                                           const QString& lastFileName)
{
    if (m_fileChooser)
        return m_fileChooser(lastFileName);
    std::unique_ptr<QFileDialog> dialog(makeFileDialog(filters, selectedFilter, lastFileName));
    const bool accepted = dialog->exec() == QDialog::Accepted;
    m_window.activateWindow();
    if (!accepted || dialog->selectedFiles().isEmpty())
        return std::nullopt;
    return dialog->selectedFiles().constFirst();
}

QFileDialog* Dialogs::makeFileDialog(const QString& filters, int selectedFilter,
                                     const QString& lastFileName)
{
    keepNoSettings();
    auto* dialog = new QFileDialog(&m_window);
    dialog->setOption(QFileDialog::DontUseNativeDialog);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList names = dialogFilters(filters);
    dialog->setNameFilters(names);
    if (selectedFilter >= 1 && selectedFilter <= names.size())
        dialog->selectNameFilter(names.at(selectedFilter - 1));
    if (!lastFileName.isEmpty())
        dialog->selectFile(lastFileName);
    return dialog;
}

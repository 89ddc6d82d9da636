#include "app/Dialogs.h"

#include "quiz/QuizPlayer.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QListView>
#include <QMessageBox>
#include <QScreen>
#include <QSettings>
#include <QSplitter>
#include <QTreeView>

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

// Qt's own file dialog, which opens at a size, and with columns of fixed widths, that cut
// names, sizes and dates short. Here the size and the date take the width of what they show, the
// name takes the rest of a dialog made large enough, and the places at the left are shown whole.
// The type is hidden (the header's menu shows it): the filter already says what the files are,
// and its long descriptions took the room the names need.
class QuizFileDialog : public QFileDialog
{
public:
    explicit QuizFileDialog(QWidget* parent);
    // Qt writes the columns, when its dialog is destroyed, to settings that the dialogs of every
    // Qt program share: they are first given back as any Qt dialog has them.
    ~QuizFileDialog() override;

private:
    static constexpr int kName = 0;
    static constexpr int kType = 2;
    QHeaderView* m_columns = nullptr;
};

QuizFileDialog::QuizFileDialog(QWidget* parent) : QFileDialog(parent)
{
    setOption(QFileDialog::DontUseNativeDialog);
    if (auto* files = findChild<QTreeView*>(QStringLiteral("treeView"))) {
        m_columns = files->header();
        m_columns->setStretchLastSection(false);
        m_columns->setSectionResizeMode(kName, QHeaderView::Stretch);
        for (int column = kName + 1; column < m_columns->count(); ++column)
            m_columns->setSectionResizeMode(column, QHeaderView::ResizeToContents);
        m_columns->hideSection(kType);
    }
    const QFontMetrics metrics(font());
    QSize size(metrics.averageCharWidth() * 150, metrics.height() * 32);
    if (const QScreen* shownOn = screen())
        size = size.boundedTo(shownOn->availableGeometry().size() * 9 / 10);
    resize(size.expandedTo(minimumSizeHint()));
    auto* places = findChild<QListView*>(QStringLiteral("sidebar"));
    auto* splitter = findChild<QSplitter*>(QStringLiteral("splitter"));
    if (places && splitter && splitter->count() == 2) {
        const int placesWidth = places->sizeHintForColumn(0) + 2 * places->frameWidth() +
                                metrics.averageCharWidth() * 2;
        splitter->setSizes({placesWidth, width() - placesWidth});
    }
}

QuizFileDialog::~QuizFileDialog()
{
    if (!m_columns)
        return;
    for (int column = 0; column < m_columns->count(); ++column) {
        const int width = m_columns->sectionSize(column);
        m_columns->setSectionResizeMode(column, QHeaderView::Interactive);
        m_columns->resizeSection(column, width);
    }
    m_columns->setStretchLastSection(true);
    m_columns->showSection(kType);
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
    auto* dialog = new QuizFileDialog(&m_window);
    dialog->setOption(QFileDialog::HideNameFilterDetails);
    dialog->setFileMode(QFileDialog::ExistingFile);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    const QStringList names = dialogFilters(filters);
    dialog->setNameFilters(names);
    if (selectedFilter >= 1 && selectedFilter <= names.size())
        dialog->selectNameFilter(names.at(selectedFilter - 1));
    // In the folder of the quiz chosen last, with its name; a folder that is gone leaves the
    // dialog where Qt would open it.
    const QFileInfo last(lastFileName);
    if (!lastFileName.isEmpty() && last.absoluteDir().exists())
        dialog->selectFile(last.absoluteFilePath());
    return dialog;
}

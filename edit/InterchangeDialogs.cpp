/*
 * Asks the user, in Qt dialogs, how questions are to be imported or exported, and hands the
 * answers back as plain values; the import or export itself is left to the caller. The import
 * dialog splits the bytes as CSV once, then keeps its choices only in its widgets: showColumns
 * writes column choices into them, settings reads them back, and updateAccept uses settings to
 * decide whether the import button is enabled. InterchangeDialogs fills its members with lambdas
 * that open these dialogs over one window, so that window has to outlive any call to them.
 */
#include "edit/InterchangeDialogs.h"

#include "edit/EditorDialogs.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

// One table drives the format box of the import dialog, the filters of the export dialog and the
// suffix given to an exported file.
struct FormatName
{
    InterchangeFormat format;
    const char* label;
    // Also a key: the export compares the filter the user picked with this text, so two formats
    // must not share one.
    const char* filter;
    // Without the dot, which the export adds.
    const char* suffix;
};

// In the order the dialogs offer them.
const FormatName kFormats[] = {
    {InterchangeFormat::Gift, "GIFT", "GIFT (*.gift)", "gift"},
    {InterchangeFormat::Aiken, "Aiken", "Aiken (*.txt)", "txt"},
    {InterchangeFormat::MoodleXml, "Moodle XML", "Moodle XML (*.xml)", "xml"},
    {InterchangeFormat::Csv, "CSV", "CSV (*.csv)", "csv"},
};

// Columns count from 0 in the table and from 1 on screen: column 0 under a header cell "Testo"
// gives "Colonna 1 (Testo)". A header row too short for the column, or a blank cell in it, leaves
// the number alone. Line breaks inside a quoted cell become spaces, and the name is cut at 30
// characters to keep the boxes narrow.
QString columnLabel(const CsvTable& table, int column, bool header)
{
    QString label = QStringLiteral("Colonna %1").arg(column + 1);
    if (header && !table.rows.isEmpty() && column < table.rows.constFirst().size()) {
        const QString name = table.rows.constFirst().at(column).simplified();
        if (!name.isEmpty())
            label += QStringLiteral(" (%1)").arg(name.left(30));
    }
    return label;
}

} // namespace

// The table is read whatever the format, so switching the box to CSV later needs no second look at
// the bytes.
ImportDialog::ImportDialog(const QString& path, const QByteArray& bytes, QWidget* parent)
    : QDialog(parent), m_table(readCsv(bytes))
{
    setWindowTitle(QStringLiteral("Importa «%1»").arg(QFileInfo(path).fileName()));
    setObjectName(QStringLiteral("ImportDialog"));
    // The widgets below are created without a parent; adding them to layouts installed on the
    // dialog or on the group box makes them children, deleted with it.
    auto* layout = new QVBoxLayout(this);
    auto* form = new QFormLayout;
    m_format = new QComboBox;
    m_format->setObjectName(QStringLiteral("importFormat"));
    for (const FormatName& f : kFormats)
        m_format->addItem(QString::fromLatin1(f.label), static_cast<int>(f.format));
    // A file whose extension names no format is taken for Aiken, the one format without one.
    const InterchangeFormat guessed =
        interchangeFormatOfPath(path).value_or(InterchangeFormat::Aiken);
    // Looked up by the stored enum value, so the order of kFormats is free to differ from that of
    // the enum.
    m_format->setCurrentIndex(m_format->findData(static_cast<int>(guessed)));
    auto* formatLabel = new QLabel(QStringLiteral("&Formato del file:"));
    formatLabel->setBuddy(m_format);
    form->addRow(formatLabel, m_format);
    m_target = new QComboBox;
    m_target->setObjectName(QStringLiteral("importTarget"));
    m_target->addItem(QStringLiteral("A righe (domanda, immagine, risposte, esatta)"),
                      static_cast<int>(QuizFormat::Line));
    m_target->addItem(QStringLiteral("A record (con tempi, suoni e modi di giudizio)"),
                      static_cast<int>(QuizFormat::Record));
    auto* targetLabel = new QLabel(QStringLiteral("Formato del &nuovo quiz:"));
    targetLabel->setBuddy(m_target);
    form->addRow(targetLabel, m_target);
    layout->addLayout(form);

    m_csv = new QGroupBox(QStringLiteral("Colonne del CSV"));
    auto* csv = new QVBoxLayout(m_csv);
    m_preview = new QTableWidget;
    m_preview->setObjectName(QStringLiteral("csvPreview"));
    m_preview->setAccessibleName(QStringLiteral("Prime righe del file"));
    m_preview->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_preview->setWordWrap(false);
    // Records may differ in length, so the longest one sets the width, up to the preview's limit.
    // showColumns takes this same width as the number of columns its boxes offer.
    int width = 0;
    for (const QStringList& row : std::as_const(m_table.rows))
        width = std::max(width, static_cast<int>(row.size()));
    width = std::min(width, kPreviewColumns);
    const int shown = std::min(static_cast<int>(m_table.rows.size()), kPreviewRows);
    m_preview->setColumnCount(width);
    m_preview->setRowCount(shown);
    QStringList rowNames;
    for (int r = 0; r < shown; ++r) {
        // The label is the line in the file, not the row's index: when a quoted cell spans three
        // lines, "Riga 1" is followed by "Riga 4".
        rowNames << QStringLiteral("Riga %1").arg(m_table.rowLines.value(r));
        const QStringList& row = m_table.rows.at(r);
        for (int c = 0; c < std::min(static_cast<int>(row.size()), width); ++c)
            m_preview->setItem(r, c, new QTableWidgetItem(row.at(c)));
    }
    m_preview->setVerticalHeaderLabels(rowNames);
    m_preview->setMinimumHeight(160);
    csv->addWidget(m_preview);
    m_header = new QCheckBox(QStringLiteral("La prima riga dà i &nomi delle colonne"));
    m_header->setObjectName(QStringLiteral("csvHeader"));
    csv->addWidget(m_header);
    auto* grid = new QGridLayout;
    const QStringList roles{QStringLiteral("&Domanda:"),    QStringLiteral("&Immagine:"),
                            QStringLiteral("Risposta &1:"), QStringLiteral("Risposta &2:"),
                            QStringLiteral("Risposta &3:"), QStringLiteral("Risposta &4:"),
                            QStringLiteral("Risposta &5:"), QStringLiteral("Risposta &esatta:")};
    // A box's index is its role, and showColumns and settings depend on it: 0 question, 1 picture,
    // 2 to 6 the answers, 7 the right answer. The grid fills downwards, four to a column pair, so
    // box 5 lands in row 1 with its label in column 2 and itself in column 3.
    for (int i = 0; i < roles.size(); ++i) {
        auto* box = new QComboBox;
        box->setObjectName(QStringLiteral("csvColumn%1").arg(i));
        auto* label = new QLabel(roles.at(i));
        label->setBuddy(box);
        grid->addWidget(label, i % 4, (i / 4) * 2);
        grid->addWidget(box, i % 4, (i / 4) * 2 + 1);
        m_columns << box;
        connect(box, &QComboBox::currentIndexChanged, this, &ImportDialog::updateAccept);
    }
    csv->addLayout(grid);
    layout->addWidget(m_csv, 1);

    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel);
    m_ok = buttons->button(QDialogButtonBox::Ok);
    m_ok->setText(QStringLiteral("&Importa"));
    buttons->button(QDialogButtonBox::Cancel)->setText(QStringLiteral("Annulla"));
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    // Has to come after m_ok is set and the eight boxes exist, since it ends in updateAccept,
    // which uses both.
    showColumns(guessCsvColumns(m_table));
    connect(m_header, &QCheckBox::toggled, this, [this] {
        // The names change with the header: keep the choices, relabel the items.
        CsvColumns kept = settings().columns;
        // The choices were copied first because this call clears the boxes they came from. The
        // checkbox already has its new state when toggled fires, so the copy carries the new
        // header value.
        showColumns(kept);
    });
    connect(m_format, &QComboBox::currentIndexChanged, this, &ImportDialog::formatChanged);
    // The format was set before the signal was connected, so the first showing or hiding of the
    // CSV group is done by hand.
    formatChanged();
    resize(720, 520);
}

// Rebuilds the boxes and the preview's headings from the given columns. The signals stay blocked
// meanwhile: setChecked would otherwise re-enter through the toggled handler, and updateAccept
// would run on half-filled boxes, where a cleared one reads as column 0.
void ImportDialog::showColumns(const CsvColumns& columns)
{
    const QSignalBlocker blockHeader(m_header);
    m_header->setChecked(columns.header);
    const int width = m_preview->columnCount();
    // Same order as the boxes, with -1 for missing answers: question 0, no picture, answers 1 and
    // 2, right 3 becomes 0, -1, 1, 2, -1, -1, -1, 3.
    QList<int> chosen{columns.question, columns.picture};
    for (int n = 0; n < 5; ++n)
        chosen << columns.answers.value(n, -1);
    chosen << columns.right;
    for (int i = 0; i < m_columns.size(); ++i) {
        QComboBox* box = m_columns.at(i);
        const QSignalBlocker block(box);
        box->clear();
        box->addItem(QStringLiteral("nessuna"), -1);
        for (int c = 0; c < width; ++c)
            box->addItem(columnLabel(m_table, c, columns.header), c);
        // findData returns -1 for a column that is not offered; that falls back to item 0,
        // "nessuna".
        box->setCurrentIndex(std::max(0, box->findData(chosen.at(i))));
    }
    if (m_header->isChecked() && m_preview->rowCount() > 0) {
        QStringList names;
        for (int c = 0; c < width; ++c)
            names << columnLabel(m_table, c, true);
        m_preview->setHorizontalHeaderLabels(names);
    } else {
        QStringList names;
        for (int c = 0; c < width; ++c)
            names << columnLabel(m_table, c, false);
        m_preview->setHorizontalHeaderLabels(names);
    }
    // Needed because the blocked boxes have announced no change.
    updateAccept();
}

void ImportDialog::formatChanged()
{
    m_csv->setVisible(settings().format == InterchangeFormat::Csv);
    updateAccept();
}

// Formats other than CSV have no columns to choose and are ready at once. For CSV, question 0,
// answers 1 and 2 and right 3 enable the button; taking away answer 2 disables it.
void ImportDialog::updateAccept()
{
    const ImportSettings chosen = settings();
    // A CSV import needs the question's column, two answers and the right answer's column.
    const bool ready = chosen.format != InterchangeFormat::Csv ||
                       (chosen.columns.question >= 0 && chosen.columns.answers.size() >= 2 &&
                        chosen.columns.right >= 0);
    m_ok->setEnabled(ready);
}

// Reads the widgets afresh at each call, so it serves while the dialog is open as well as after it
// is accepted.
ImportSettings ImportDialog::settings() const
{
    ImportSettings chosen;
    chosen.format = static_cast<InterchangeFormat>(m_format->currentData().toInt());
    chosen.target = static_cast<QuizFormat>(m_target->currentData().toInt());
    const auto column = [this](int i) { return m_columns.at(i)->currentData().toInt(); };
    chosen.columns.header = m_header->isChecked();
    chosen.columns.question = column(0);
    chosen.columns.picture = column(1);
    chosen.columns.answers.clear();
    // Unset answers are skipped and the rest close up in order: boxes holding 2, none and 4 give
    // the list 2, 4.
    for (int n = 1; n <= 5; ++n)
        if (column(1 + n) >= 0)
            chosen.columns.answers << column(1 + n);
    chosen.columns.right = column(7);
    return chosen;
}

InterchangeDialogs::InterchangeDialogs(QWidget& window)
{
    QWidget* parent = &window;
    chooseImportFile = [parent]() -> std::optional<QString> {
        const QString name = QFileDialog::getOpenFileName(
            parent, QStringLiteral("Importa domande"), QString(),
            QStringLiteral("Domande da importare (*.gift *.xml *.csv *.txt);;GIFT (*.gift);;"
                           "Moodle XML (*.xml);;CSV (*.csv);;Aiken (*.txt);;Tutti i file (*)"));
        // The file dialog returns an empty name when cancelled.
        return name.isEmpty() ? std::nullopt : std::optional<QString>(name);
    };
    configureImport = [parent](const QString& path,
                               const QByteArray& bytes) -> std::optional<ImportSettings> {
        ImportDialog dialog(path, bytes, parent);
        if (dialog.exec() != QDialog::Accepted)
            return std::nullopt;
        // Read while the dialog still exists, as its widgets hold the choices.
        return dialog.settings();
    };
    chooseExport = [parent](const QString& quizPath) -> std::optional<ExportTarget> {
        QStringList filters;
        for (const FormatName& f : kFormats)
            filters << QString::fromLatin1(f.filter);
        QString selected = filters.constFirst();
        const QFileInfo quiz(quizPath);
        // Suggests the quiz's own folder and name without the extension, "/q/storia.txt" giving
        // "/q/storia", so that the chosen format can supply its own.
        const QString start =
            quizPath.isEmpty() ? QString() : quiz.absoluteDir().filePath(quiz.completeBaseName());
        QString name =
            QFileDialog::getSaveFileName(parent, QStringLiteral("Esporta il quiz"), start,
                                         filters.join(QStringLiteral(";;")), &selected);
        if (name.isEmpty())
            return std::nullopt;
        // GIFT stands if the dialog reports a filter that matches no entry.
        ExportTarget target{name, InterchangeFormat::Gift};
        for (const FormatName& f : kFormats) {
            // The filter decides the format, whatever extension was typed. A suffix is added only
            // to a name that has none: "/q/storia" under the CSV filter becomes "/q/storia.csv".
            if (selected == QString::fromLatin1(f.filter)) {
                target.format = f.format;
                if (QFileInfo(name).suffix().isEmpty())
                    target.path += u'.' + QString::fromLatin1(f.suffix);
            }
        }
        return target;
    };
    // Blocks until the report is closed; the lines are joined into one read-only text, which can
    // be scrolled and copied.
    showReport = [parent](const QString& heading, const QStringList& lines) {
        QDialog dialog(parent);
        dialog.setWindowTitle(editorTitle());
        auto* layout = new QVBoxLayout(&dialog);
        auto* label = new QLabel(heading);
        label->setWordWrap(true);
        auto* text = new QPlainTextEdit(lines.join(u'\n'));
        text->setReadOnly(true);
        text->setLineWrapMode(QPlainTextEdit::WidgetWidth);
        text->setAccessibleName(QStringLiteral("Resoconto"));
        label->setBuddy(text);
        auto* buttons = new QDialogButtonBox(QDialogButtonBox::Close);
        buttons->button(QDialogButtonBox::Close)->setText(QStringLiteral("&Chiudi"));
        // Qt gives the Close button the reject role, so it arrives as rejected, not accepted.
        QObject::connect(buttons, &QDialogButtonBox::rejected, &dialog, &QDialog::reject);
        layout->addWidget(label);
        layout->addWidget(text, 1);
        layout->addWidget(buttons);
        dialog.resize(760, 360);
        dialog.exec();
    };
}

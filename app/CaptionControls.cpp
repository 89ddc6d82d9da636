#include "app/CaptionControls.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QKeySequence>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>
#include <QTextLayout>
#include <QtMath>

namespace {

// Draws the lines of fit inside area in the given colour, with the access keys of caption
// underlined.
void drawFitted(QPainter& painter, const QRect& area, const TextFit& fit, const QFont& base,
                Qt::Alignment alignment, const ShownCaption& caption, const QColor& colour)
{
    const QFont font = fit.font(base);
    int top = area.top();
    if ((alignment & Qt::AlignVCenter) && !fit.cut)
        top += (area.height() - int(fit.lines.size()) * fit.lineHeight) / 2;
    painter.save();
    painter.setClipRect(area);
    painter.setPen(colour);
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    for (qsizetype i = 0; i < fit.lines.size(); ++i) {
        // Blanks at the end of a line are not drawn, not even underlined.
        QString text = fit.lines.at(i);
        while (!text.isEmpty() && text.back().isSpace())
            text.chop(1);
        const int start = fit.lineStarts.at(i);
        QList<QTextLayout::FormatRange> underlines;
        for (int key : caption.underlined) {
            const int at = key - start;
            // A line shortened by "…" no longer shows its last characters.
            if (at >= 0 && at < text.size() && text.at(at) == caption.text.at(key)) {
                QTextLayout::FormatRange range;
                range.start = at;
                range.length = 1;
                range.format.setFontUnderline(true);
                underlines << range;
            }
        }
        QTextLayout layout(text, font);
        layout.setTextOption(option);
        layout.setFormats(underlines);
        layout.beginLayout();
        layout.createLine().setPosition(QPointF(0, 0));
        layout.endLayout();

        qreal left = area.left();
        if (alignment & Qt::AlignHCenter)
            left += (area.width() - fit.lineWidths.at(i)) / 2;
        else if (alignment & Qt::AlignRight)
            left += area.width() - fit.lineWidths.at(i);
        layout.draw(&painter, QPointF(left, top + qreal(i) * fit.lineHeight));
    }
    painter.restore();
}

// An answer as a screen reader sees it: one checkable radio button without children (the
// label inside only draws the caption), named by the answer, pressed or toggled by its actions.
class AccessibleOption : public QAccessibleWidget
{
public:
    explicit AccessibleOption(OptionButton* option)
        : QAccessibleWidget(option, QAccessible::RadioButton)
    {
    }

    // The name is the answer alone, also when empty: never the title of the frame around.
    QString text(QAccessible::Text t) const override
    {
        return t == QAccessible::Name ? widget()->accessibleName() : QAccessibleWidget::text(t);
    }
    QAccessible::State state() const override
    {
        QAccessible::State state = QAccessibleWidget::state();
        state.checkable = true;
        state.checked = option()->isChecked();
        return state;
    }
    int childCount() const override { return 0; }
    QAccessibleInterface* child(int) const override { return nullptr; }
    int indexOfChild(const QAccessibleInterface*) const override { return -1; }
    QAccessibleInterface* childAt(int, int) const override { return nullptr; }

    QStringList actionNames() const override
    {
        QStringList names = QAccessibleWidget::actionNames();
        if (option()->isEnabled())
            names << pressAction() << toggleAction();
        return names;
    }
    void doAction(const QString& name) override
    {
        if (name == pressAction() || name == toggleAction()) {
            if (option()->isEnabled())
                option()->click();
            return;
        }
        QAccessibleWidget::doAction(name);
    }
    QStringList keyBindingsForAction(const QString& name) const override
    {
        if (name == pressAction() && !option()->shortcut().isEmpty())
            return {option()->shortcut().toString(QKeySequence::NativeText)};
        return QAccessibleWidget::keyBindingsForAction(name);
    }

private:
    OptionButton* option() const { return static_cast<OptionButton*>(widget()); }
};

QAccessibleInterface* accessibleControl(const QString& className, QObject* object)
{
    if (className == QLatin1String(OptionButton::staticMetaObject.className()))
        return new AccessibleOption(static_cast<OptionButton*>(object));
    return nullptr;
}

} // namespace

void installAccessibleControls()
{
    static bool installed = false;
    if (!installed) {
        QAccessible::installFactory(accessibleControl);
        installed = true;
    }
}

const TextFit& FitCache::get(const QString& text, const QFont& font, QSize size, bool wordWrap)
{
    if (!m_fit || text != m_text || font != m_font || size != m_size) {
        m_fit = fitText(text, font, size, wordWrap);
        m_text = text;
        m_font = font;
        m_size = size;
    }
    return *m_fit;
}

CaptionLabel::CaptionLabel(QWidget* parent) : QLabel(parent)
{
    setTextFormat(Qt::RichText);
    setWordWrap(true);
    setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    setTextInteractionFlags(Qt::NoTextInteraction);
    setFocusPolicy(Qt::NoFocus);
    setCaption(QString());
}

void CaptionLabel::setCaption(const QString& caption)
{
    m_caption = caption;
    m_shown = shownCaption(caption);
    // The rich text is what QLabel itself reports (size hints); painting uses the fitted lines.
    setText(captionToHtml(caption));
    updateAccessibleName();
}

void CaptionLabel::setAccessiblePrefix(const QString& prefix)
{
    m_accessiblePrefix = prefix;
    updateAccessibleName();
}

void CaptionLabel::updateAccessibleName()
{
    const QString text = accessibleText(m_caption);
    QString name = text;
    if (!m_accessiblePrefix.isEmpty())
        name =
            text.isEmpty() ? m_accessiblePrefix : m_accessiblePrefix + QStringLiteral(": ") + text;
    // Setting the name tells assistive technologies that it changed.
    if (name != accessibleName())
        setAccessibleName(name);
}

const TextFit& CaptionLabel::shownText() const
{
    return m_fit.get(m_shown.text, font(), contentsRect().size(), true);
}

QRect CaptionLabel::shownTextRect() const
{
    const TextFit& fit = shownText();
    const QRect area = contentsRect();
    if (fit.lines.isEmpty() || m_shown.text.trimmed().isEmpty())
        return QRect();
    const int height = int(fit.lines.size()) * fit.lineHeight;
    int top = area.top();
    if ((alignment() & Qt::AlignVCenter) && !fit.cut)
        top += (area.height() - height) / 2;
    qreal width = 0;
    for (const qreal line : fit.lineWidths)
        width = qMax(width, line);
    qreal left = area.left();
    if (alignment() & Qt::AlignHCenter)
        left += (area.width() - width) / 2;
    else if (alignment() & Qt::AlignRight)
        left += area.width() - width;
    return QRect(qFloor(left), top, qCeil(width), qMin(height, area.bottom() + 1 - top))
        .intersected(area);
}

void CaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QColor colour =
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, foregroundRole());
    drawFitted(painter, contentsRect(), shownText(), font(), alignment(), m_shown, colour);
}

OptionButton::OptionButton(QWidget* parent) : QRadioButton(parent), m_label(new CaptionLabel(this))
{
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clicks on the caption reach the option.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OptionButton::setCaption(const QString& caption)
{
    m_label->setCaption(caption);
    setShortcut(QKeySequence::mnemonic(caption));
    updateAccessibleName();
}

void OptionButton::setNumber(int number)
{
    m_number = number;
    updateAccessibleName();
}

void OptionButton::updateAccessibleName()
{
    // A blank answer that is shown is still a radio button the pupil can reach: a screen
    // reader says which one it is and that it is empty, not a nameless button.
    QString name = accessibleText(m_label->caption());
    if (name.isEmpty() && m_number > 0)
        name = QStringLiteral("Risposta %1, vuota").arg(m_number);
    if (name != accessibleName())
        setAccessibleName(name);
}

void OptionButton::resizeEvent(QResizeEvent* event)
{
    QRadioButton::resizeEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    const int left = indicator.right() + 1 +
                     style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    m_label->setGeometry(left, 0, qMax(0, width() - left), height());
}

void OptionButton::paintEvent(QPaintEvent* event)
{
    QRadioButton::paintEvent(event);
    const QRect text = m_label->shownTextRect();
    if (!hasFocus() || text.isEmpty())
        return;
    // As the style frames the text of a button: only once the keyboard has moved the focus.
    QStyleOptionFocusRect focus;
    focus.initFrom(this);
    focus.rect = text.translated(m_label->pos()).adjusted(-2, -1, 2, 1).intersected(rect());
    focus.backgroundColor = palette().color(QPalette::Window);
    QStylePainter painter(this);
    painter.drawPrimitive(QStyle::PE_FrameFocusRect, focus);
}

bool OptionButton::hitButton(const QPoint& pos) const
{
    // The whole option, caption included, takes the click.
    return rect().contains(pos);
}

CaptionButton::CaptionButton(const QString& caption, QWidget* parent) : QPushButton(caption, parent)
{
}

QRect CaptionButton::captionRect() const
{
    // Four pixels inside each side edge, as the caption of a button always had.
    return rect().adjusted(4, 0, -4, 0);
}

const TextFit& CaptionButton::shownText() const
{
    return m_fit.get(shownCaption(text()).text, font(), captionRect().size(), false);
}

void CaptionButton::paintEvent(QPaintEvent*)
{
    QStylePainter painter(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    option.text.clear();
    painter.drawControl(QStyle::CE_PushButton, option);

    QRect area = captionRect();
    if (isDown()) {
        area.translate(style()->pixelMetric(QStyle::PM_ButtonShiftHorizontal, &option, this),
                       style()->pixelMetric(QStyle::PM_ButtonShiftVertical, &option, this));
    }
    const QColor colour =
        palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled, QPalette::ButtonText);
    drawFitted(painter, area, shownText(), font(), Qt::AlignCenter, shownCaption(text()), colour);
}

/*
 * Draws captions as rich text, alone or beside a radio button's indicator. Setting a caption
 * stores its HTML as the label's text, and each paint lays that HTML out afresh at the current
 * width and font. The option hands its caption to a child label, which it places again on every
 * resize.
 */
#include "Controls.h"

#include "CaptionText.h"

#include <QAbstractTextDocumentLayout>
#include <QKeySequence>
#include <QPainter>
#include <QTextDocument>
#include <QStyle>
#include <QStyleOptionButton>

CaptionLabel::CaptionLabel(QWidget* parent)
    : QLabel(parent)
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
    setText(captionToHtml(caption));
}

void CaptionLabel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    drawFrame(&painter);
    const QRect area = contentsRect();

    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(font());
    QTextOption option(alignment() & Qt::AlignHorizontal_Mask);
    option.setWrapMode(QTextOption::WordWrap);
    document.setDefaultTextOption(option);
    document.setHtml(text());
    document.setTextWidth(area.width());

    int top = area.top();
    // Text taller than the label gives a negative offset, so it loses as much above as below:
    // height 40 and text 60 start it at -10.
    if (alignment() & Qt::AlignVCenter)
        top += (area.height() - qRound(document.size().height())) / 2;
    // Clipped before the translation, because area is in the label's own coordinates.
    painter.setClipRect(area);
    painter.translate(area.left(), top);
    QAbstractTextDocumentLayout::PaintContext context;
    // The document layout draws with the Text colour, so the label's foreground colour, enabled or
    // disabled, is put there.
    context.palette = palette();
    context.palette.setColor(QPalette::Text,
                             palette().color(isEnabled() ? QPalette::Normal : QPalette::Disabled,
                                             foregroundRole()));
    document.documentLayout()->draw(&painter, context);
}

OptionButton::OptionButton(QWidget* parent)
    : QRadioButton(parent)
    , m_label(new CaptionLabel(this))
{
    m_label->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    // Clicks on the caption reach the option.
    m_label->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void OptionButton::setCaption(const QString& caption)
{
    m_label->setCaption(caption);
    // Set by hand because the button's own text stays empty; a caption without an access key
    // clears the previous one.
    setShortcut(QKeySequence::mnemonic(caption));
}

void OptionButton::resizeEvent(QResizeEvent* event)
{
    QRadioButton::resizeEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    // QRect::right() is the last pixel inside: an indicator 13 wide at 0 ends at 12, so with
    // spacing 6 the caption starts at 19.
    const int left = indicator.right() + 1
        + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    m_label->setGeometry(left, 0, qMax(0, width() - left), height());
}

bool OptionButton::hitButton(const QPoint& pos) const
{
    // The whole option, caption included, takes the click.
    return rect().contains(pos);
}

#include "Controls.h"

#include "VbText.h"

#include <QKeySequence>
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
    setShortcut(QKeySequence::mnemonic(caption));
}

void OptionButton::resizeEvent(QResizeEvent* event)
{
    QRadioButton::resizeEvent(event);
    QStyleOptionButton option;
    initStyleOption(&option);
    const QRect indicator = style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, this);
    const int left = indicator.right() + 1
        + style()->pixelMetric(QStyle::PM_RadioButtonLabelSpacing, &option, this);
    m_label->setGeometry(left, 0, qMax(0, width() - left), height());
}

bool OptionButton::hitButton(const QPoint& pos) const
{
    // The whole option, caption included, takes the click.
    return rect().contains(pos);
}

#pragma once

#include <QLabel>
#include <QRadioButton>

// A label that shows program captions with access-key marks and line ends (see CaptionText.h),
// wrapping at word boundaries from its top edge and cutting off what does not fit.
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }

protected:
    // Draws the text from the very top of the label (QLabel would add a margin), wrapped at
    // word boundaries and clipped to the label.
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_caption;
};

// An answer option whose caption wraps over several lines like a label's, with the access key
// that an "&" in the caption marks.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QString caption() const { return m_label->caption(); }
    CaptionLabel* captionLabel() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    CaptionLabel* m_label;
};

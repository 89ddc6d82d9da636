#pragma once

#include "display/CaptionText.h"
#include "display/TextFit.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <optional>

// Keeps the fit of one text to its place and redoes it only when text, place or font change.
class FitCache
{
public:
    const TextFit& get(const QString& text, const QFont& font, QSize size, bool wordWrap);

private:
    std::optional<TextFit> m_fit;
    QString m_text;
    QFont m_font;
    QSize m_size;
};

// A label that shows program captions with access-key marks and line ends (see CaptionText.h),
// wrapping at word boundaries from its top edge. A caption that does not fit is drawn smaller,
// and cut at the bottom only at the smallest size (see fitText).
class CaptionLabel : public QLabel
{
    Q_OBJECT
public:
    explicit CaptionLabel(QWidget* parent = nullptr);
    void setCaption(const QString& caption);
    QString caption() const { return m_caption; }
    // What a screen reader names the label: its caption as shown, trimmed (accessibleText),
    // after "prefix: " when a prefix is set, the prefix alone when the caption is empty.
    // A new name is announced to assistive technologies at once.
    void setAccessiblePrefix(const QString& prefix);
    // The caption as it is drawn in the label's present size and font.
    const TextFit& shownText() const;
    // The box that the drawn lines take in the label (empty for an empty caption).
    QRect shownTextRect() const;

protected:
    // Draws the fitted lines from the very top of the label (QLabel would add a margin); with
    // vertical centring asked for, a text that fits whole is centred instead.
    void paintEvent(QPaintEvent* event) override;

private:
    void updateAccessibleName();

    QString m_caption;
    QString m_accessiblePrefix;
    ShownCaption m_shown;
    mutable FitCache m_fit;
};

// An answer option whose caption wraps over several lines like a label's, with the access key
// that an "&" in the caption marks. Screen readers see one radio button named by the caption
// as shown (see installAccessibleControls), not the label that draws it.
class OptionButton : public QRadioButton
{
    Q_OBJECT
public:
    explicit OptionButton(QWidget* parent = nullptr);
    // The answer's number (1 to 5), which names it for screen readers while its caption is
    // blank: "Risposta 4, vuota".
    void setNumber(int number);
    void setCaption(const QString& caption);
    QString caption() const { return m_label->caption(); }
    CaptionLabel* captionLabel() const { return m_label; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Frames the caption while the option has the focus: the style would frame the button's
    // own text, which is empty, since the label draws the caption.
    void paintEvent(QPaintEvent* event) override;
    bool hitButton(const QPoint& pos) const override;

private:
    void updateAccessibleName();

    CaptionLabel* m_label;
    int m_number = 0;
};

// Makes screen readers see each OptionButton as a single radio button, named by its answer,
// checkable and pressed by its actions. Called once before the window is built.
void installAccessibleControls();

// A push button whose caption (its text()) is drawn on one line, smaller when it is too wide,
// and shortened with "…" only at the smallest size (see fitText).
class CaptionButton : public QPushButton
{
    Q_OBJECT
public:
    explicit CaptionButton(const QString& caption, QWidget* parent = nullptr);
    // The caption as it is drawn in the button's present size and font.
    const TextFit& shownText() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QRect captionRect() const;
    mutable FitCache m_fit;
};

#include "shell/qt/captionfit.h"

#include "shell/qt/fittingsize.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <algorithm>

bool captionFits(const QPushButton& button, const QFont& font)
{
    const QFontMetrics metrics(font);
    QStyleOptionButton option;
    option.initFrom(&button);
    option.fontMetrics = metrics;
    option.text = button.text();
    option.icon = button.icon();
    option.iconSize = button.iconSize();
    // The caption's ink, not only its advance, since a glyph may reach past its advance at either side.
    const QRect ink = metrics.boundingRect(QRect(), Qt::TextShowMnemonic, button.text());
    QSize text(std::max(ink.width(), metrics.horizontalAdvance(button.text())), metrics.height());
    if (!button.icon().isNull())
        text.rwidth() += button.iconSize().width() + 4;
    const QSize needed = button.style()->sizeFromContents(QStyle::CT_PushButton, &option, text, &button);
    // The style's height includes a least height of its own for every button, which the stored
    // layout may go below; a caption is clipped only where its line is taller than the button.
    return needed.width() <= button.width() && metrics.height() <= button.height();
}

void fitCaptions(QWidget& window)
{
    const QList<QPushButton*> buttons = window.findChildren<QPushButton*>(Qt::FindDirectChildrenOnly);
    QFont font = window.font();
    const int desired = font.pixelSize() > 0 ? font.pixelSize() : QFontInfo(font).pixelSize();
    const int chosen = largestFittingSize(desired, smallestCaptionPixels, [&](int pixels) {
        font.setPixelSize(pixels);
        return std::all_of(buttons.begin(), buttons.end(),
                           [&](const QPushButton* button) { return captionFits(*button, font); });
    });
    // A font that fits stays the desktop's own, so that it follows the desktop's later changes.
    if (chosen == desired)
        return;
    font.setPixelSize(chosen);
    window.setFont(font);
    for (QLabel* label : window.findChildren<QLabel*>(Qt::FindDirectChildrenOnly))
        label->adjustSize();
}

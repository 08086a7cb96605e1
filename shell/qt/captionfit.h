#pragma once

class QFont;
class QPushButton;
class QWidget;

// The smallest pixel size that a window's font is given, however little room its captions have.
constexpr int smallestCaptionPixels = 6;

// Whether a button's caption, drawn in `font`, fits the button as it stands, with the room that the
// style draws around a caption.
bool captionFits(const QPushButton& button, const QFont& font);

// Keeps every caption of a window inside its button: where a caption would not fit at the window's
// font, the window takes the same family at the largest pixel size at which every caption fits.
// Labels, which size themselves to their text, are sized again for that font.
void fitCaptions(QWidget& window);

#include "shell/qt/timage.h"

#include <QPaintEvent>
#include <QPainter>

TImage::TImage(QWidget* parent)
    : QWidget(parent)
{
    setAttribute(Qt::WA_OpaquePaintEvent);
}

TCanvas& TImage::Canvas()
{
    if (!m_canvas) {
        m_canvas = std::make_unique<TCanvas>(width(), height());
        // The view shares the surface's pixels, so a paint copies them without converting.
        m_view = QImage(reinterpret_cast<const uchar*>(m_canvas->pixels()), width(), height(),
                        static_cast<qsizetype>(width()) * 4, QImage::Format_RGB32);
        m_canvas->setChangeHandler([this](const TRect& change) {
            if (!change.isEmpty())
                update(change.Left, change.Top, change.Right - change.Left, change.Bottom - change.Top);
        });
    }
    return *m_canvas;
}

void TImage::paintEvent(QPaintEvent* event)
{
    if (m_view.isNull())
        return;
    QPainter painter(this);
    // At a scale factor above 1 the painter enlarges each surface pixel to a block of screen pixels.
    // Without smoothing it repeats the pixel, so at a whole factor each block is exact and one colour;
    // the rectangles are whole logical pixels, so their blocks meet without a seam.
    painter.setRenderHint(QPainter::SmoothPixmapTransform, false);
    // One copy per rectangle of the changed region, each clipped to its own rectangle, is a plain copy
    // of rows. One copy clipped to the whole region would go span by span, and for a region of many
    // rows (the ball's 115) Qt shares that out to a pool of threads, whose waking costs more than the copy.
    for (const QRect& rect : event->region()) {
        painter.setClipRect(rect);
        painter.drawImage(rect.topLeft(), m_view, rect);
    }
}

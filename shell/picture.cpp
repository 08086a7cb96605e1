#include "picture.h"

#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>
#include <cstring>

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
    // At a whole scale factor above 1 each surface pixel becomes a block of factor x factor screen
    // pixels: the changed part of the surface is enlarged into an image of the screen's resolution,
    // which the painter then copies 1:1. At a fractional factor, which only a user's own
    // QT_SCALE_FACTOR gives, the painter scales without smoothing.
    const qreal ratio = devicePixelRatioF();
    const int factor = static_cast<int>(std::lround(ratio));
    const bool whole = factor > 1 && ratio == factor;
    // One copy per rectangle of the changed region, each clipped to its own rectangle, is a plain copy
    // of rows. One copy clipped to the whole region would go span by span, and for a region of many
    // rows (the ball's 115) Qt shares that out to a pool of threads, whose waking costs more than the copy.
    for (const QRect& rect : event->region()) {
        const QRect visible = rect & m_view.rect();
        painter.setClipRect(visible);
        if (whole)
            painter.drawImage(visible.topLeft(), enlarged(visible, factor),
                              QRect(visible.topLeft() * factor, visible.size() * factor));
        else
            painter.drawImage(visible.topLeft(), m_view, visible);
    }
}

// The screen-resolution image with the rectangle of the surface enlarged into it; the rest of the
// image is left as it was, since no paint shows a part that it has not enlarged first.
const QImage& TImage::enlarged(const QRect& rect, int factor)
{
    const QSize size = m_view.size() * factor;
    if (m_enlarged.size() != size) {
        m_enlarged = QImage(size, QImage::Format_RGB32);
        m_enlarged.setDevicePixelRatio(factor);
    }
    const std::uint32_t* surface = m_canvas->pixels();
    const int surfaceWidth = m_view.width();
    const std::size_t rowBytes = static_cast<std::size_t>(rect.width()) * factor * 4;
    for (int y = rect.top(); y <= rect.bottom(); ++y) {
        const std::uint32_t* from = surface + static_cast<std::ptrdiff_t>(y) * surfaceWidth + rect.left();
        auto* first = reinterpret_cast<std::uint32_t*>(m_enlarged.scanLine(y * factor)) + rect.left() * factor;
        std::uint32_t* to = first;
        for (int x = 0; x < rect.width(); ++x) {
            to = std::fill_n(to, factor, from[x]);
        }
        // The block's other rows repeat its first.
        for (int row = 1; row < factor; ++row)
            std::memcpy(reinterpret_cast<std::uint32_t*>(m_enlarged.scanLine(y * factor + row)) + rect.left() * factor,
                        first, rowBytes);
    }
    return m_enlarged;
}

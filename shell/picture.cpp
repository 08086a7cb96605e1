#include "picture.h"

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
    painter.drawImage(event->rect(), m_view, event->rect());
}

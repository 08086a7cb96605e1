#pragma once

#include "modes/canvas.h"

#include <QImage>
#include <QWidget>

#include <cstdint>
#include <memory>

// The picture control: it owns the drawing surface, made with the control's size at the first
// read of Canvas(), and shows it opaque, each surface pixel as one block of screen pixels at the
// window's scale (one pixel at scale 1), repainting only what a drawing call changed.
class TImage : public QWidget {
    Q_OBJECT

public:
    explicit TImage(QWidget* parent);

    TCanvas& Canvas();
    std::int32_t Width() const { return width(); }
    std::int32_t Height() const { return height(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::unique_ptr<TCanvas> m_canvas;
    QImage m_view;
};

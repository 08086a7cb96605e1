#pragma once

#include <QLabel>

// A static text that sizes itself to its text and takes no focus.
class TLabel : public QLabel {
    Q_OBJECT

public:
    explicit TLabel(QWidget* parent)
        : QLabel(parent)
    {
        setTextFormat(Qt::PlainText);
    }
};

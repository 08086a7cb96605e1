#pragma once

#include <QKeyEvent>
#include <QPushButton>

// A push button that Enter activates while it has the focus, as Space does; the window has no
// default button, so Enter anywhere else activates nothing.
class TButton : public QPushButton {
    Q_OBJECT

public:
    using QPushButton::QPushButton;

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
            click();
            return;
        }
        QPushButton::keyPressEvent(event);
    }
};

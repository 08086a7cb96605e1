#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <limits>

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

// A plain one-line entry: any text, no filter, and no limit on its length beyond what memory allows
// (a line entry otherwise stops at 32767 characters).
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    explicit TEdit(QWidget* parent)
        : QLineEdit(parent)
    {
        setMaxLength(std::numeric_limits<int>::max());
    }
};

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

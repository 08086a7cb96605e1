#pragma once

#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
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

// A plain one-line entry: any text, no limit, no filter.
class TEdit : public QLineEdit {
    Q_OBJECT

public:
    using QLineEdit::QLineEdit;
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

#pragma once

#include <QString>
#include <QWidget>

class QLabel;

// Tells a screen reader a short message at once, wherever the keyboard focus is: a notification,
// which screen readers read out each time it is shown, holding the message as a label. It takes no
// room in its window and paints nothing, so the window looks as before.
class Announcer : public QWidget {
    Q_OBJECT

public:
    explicit Announcer(QWidget* parent);

    // Shows the notification again with this message; the same message again is read again.
    void announce(const QString& message);

    QString message() const;

private:
    QLabel* m_message = nullptr;
};

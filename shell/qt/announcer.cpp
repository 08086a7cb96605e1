#include "shell/qt/announcer.h"

#include <QLabel>

Announcer::Announcer(QWidget* parent)
    : QWidget(parent)
    , m_message(new QLabel(this))
{
    m_message->setTextFormat(Qt::PlainText);
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
    setGeometry(0, 0, 0, 0);
    m_message->setGeometry(0, 0, 0, 0);
    hide();
}

void Announcer::announce(const QString& message)
{
    m_message->setText(message);
    // A screen reader reads a notification when it becomes visible, so it is hidden first.
    hide();
    show();
}

QString Announcer::message() const
{
    return m_message->text();
}

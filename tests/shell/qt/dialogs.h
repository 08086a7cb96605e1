#pragma once

#include "shell/qt/errorreport.h"

#include <QApplication>
#include <QTest>
#include <QTextEdit>
#include <QTimer>

#include <functional>

// Answers the next modal dialog with a key as soon as it is shown, after handing it to `inspect`.
// Armed before the action that opens the dialog, it runs inside the dialog's own event loop.
inline void answerNextDialog(Qt::Key key, std::function<void(ErrorReport&)> inspect = {})
{
    auto* poll = new QTimer;
    QObject::connect(poll, &QTimer::timeout, [poll, key, inspect] {
        auto* box = qobject_cast<ErrorReport*>(QApplication::activeModalWidget());
        if (!box || !box->isVisible())
            return;
        poll->stop();
        poll->deleteLater();
        if (inspect)
            inspect(*box);
        QTest::keyClick(box, key);
    });
    poll->start(5);
}

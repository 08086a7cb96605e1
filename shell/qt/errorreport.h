#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

// The modal error dialog: the window system's error icon, the message, and the buttons OK and Cancel in
// that order on every desktop. The message is plain text that the dialog's layout alone breaks into
// lines, and it can be selected and copied. A message larger than the screen allows scrolls inside the
// dialog, so that the dialog and its buttons stay on the screen.
class ErrorDialog : public QDialog {
    Q_OBJECT

public:
    ErrorDialog(const QString& title, const QString& text);

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QTextEdit* textArea() const { return m_text; }

    // How a NUL of the message is shown, since a label's painting and a screen reader's strings end at one.
    static constexpr char16_t NulSymbol = u'\u2400';

    // How many reports have opened so far: a command that opens one has failed and changed nothing.
    static int reportsOpened() { return s_reportsOpened; }

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitToScreen();

    QTextEdit* m_text = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;

    static int s_reportsOpened;
};

// Shows the modal error dialog over every window of the program and waits for the answer:
// true for OK, false for Cancel, Escape or the close box. Timers go on ticking meanwhile.
bool askToIgnore(const QString& title, const QString& text);

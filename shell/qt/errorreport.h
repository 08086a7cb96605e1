#pragma once

#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

// The modal error dialog: the window system's error icon, the message, and the buttons OK and Cancel in
// that order on every desktop. The message is plain text that the dialog's layout alone breaks into
// lines, and it can be selected and copied. A message larger than the screen allows scrolls inside the
// dialog, so that the dialog and its buttons stay on the screen. Given a parent window, the dialog
// belongs to it: the window system places it over that window and on its screen.
class ErrorReport : public QDialog {
    Q_OBJECT

public:
    ErrorReport(const QString& title, const QString& text, QWidget* parent = nullptr);

    // Shows the modal error dialog over every window of the program and waits for the answer:
    // true for OK, false for Cancel, Escape or the close box. Timers go on ticking meanwhile. The dialog
    // belongs to `parent`, the window that the error came from, when there is one.
    static bool askToIgnore(const QString& title, const QString& text, QWidget* parent = nullptr);

    QPushButton* okButton() const { return m_ok; }
    QPushButton* cancelButton() const { return m_cancel; }
    QTextEdit* textArea() const { return m_text; }

    // How a NUL of the message is shown, since a label's painting and a screen reader's strings end at one.
    static constexpr char16_t NulSymbol = u'\u2400';

    void setVisible(bool visible) override;

protected:
    void keyPressEvent(QKeyEvent* event) override;

private:
    void fitToScreen();
    void placeOnScreen();

    QTextEdit* m_text = nullptr;
    QPushButton* m_ok = nullptr;
    QPushButton* m_cancel = nullptr;
    bool m_markedModal = false;
};

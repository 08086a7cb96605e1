#pragma once

#include <QLineEdit>

#include <limits>
#include <string>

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

    // The text as typed, in UTF-8.
    std::string Text() const { return text().toStdString(); }
};

#include "errorreport.h"

#include <QMessageBox>
#include <QPushButton>
#include <QStringList>
#include <QTextLayout>

namespace {

// The widest a line of the dialog's text may be, in pixels: a dialog that a screen of any size shows whole.
constexpr int widestLine = 480;

// Breaks every line wider than `width` pixels at blanks where it can and anywhere where it must, so
// that a long word is wrapped instead of pushing the dialog past the screen. No character is lost.
QString wrapped(const QString& text, const QFont& font, int width)
{
    QStringList lines;
    for (const QString& paragraph : text.split(u'\n')) {
        QTextLayout layout(paragraph, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        const qsizetype before = lines.size();
        for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
            line.setLineWidth(width);
            lines << paragraph.mid(line.textStart(), line.textLength());
        }
        layout.endLayout();
        if (lines.size() == before)
            lines << QString();   // an empty line of the text stays

    }
    return lines.join(u'\n');
}

} // namespace

bool askToIgnore(const QString& title, const QString& text)
{
    QMessageBox box(QMessageBox::Critical, title, QString(), QMessageBox::Ok | QMessageBox::Cancel);
    // The message may hold whatever the user typed: show it as it stands, never as markup.
    box.setTextFormat(Qt::PlainText);
    box.setText(wrapped(text, box.font(), widestLine));
    box.setWindowModality(Qt::ApplicationModal);
    box.button(QMessageBox::Ok)->setText(QStringLiteral("&OK"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("Cancel"));
    box.setDefaultButton(QMessageBox::Ok);
    box.setEscapeButton(QMessageBox::Cancel);
    return box.exec() == QMessageBox::Ok;
}

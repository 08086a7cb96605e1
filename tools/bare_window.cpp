// A bare Qt Widgets window with the program's title, place and size, one button and a white 670 x 632
// image: what the toolkit alone costs to start. `make perf` measures the program's start-up against it.
// It sets nothing of its own beyond that, so that it shows the toolkit's pace with its defaults.

#include <QApplication>
#include <QImage>
#include <QLabel>
#include <QPixmap>
#include <QPushButton>
#include <QWidget>

int main(int argc, char* argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("Form1"));
    window.move(925, 125);
    window.resize(922, 695);

    QImage white(670, 632, QImage::Format_RGB32);
    white.fill(Qt::white);
    auto* image = new QLabel(&window);
    image->setPixmap(QPixmap::fromImage(white));
    image->setGeometry(26, 16, 670, 632);

    auto* button = new QPushButton(QStringLiteral("Zmaž"), &window);
    button->setGeometry(720, 32, 135, 50);
    button->setFocus();

    window.show();
    return application.exec();
}

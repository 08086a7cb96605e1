#include "shell/qt/accessibility.h"

#include "shell/qt/announcer.h"
#include "shell/qt/tform1.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>

#include <tuple>

namespace {

// The application's name for screen readers, given when the interfaces are installed: the factory
// that makes the interfaces is a plain function.
QString& applicationName()
{
    static QString name;
    return name;
}

// The drawing area: an image, named and described in Slovak like the window's captions.
class DrawingAreaAccessible : public QAccessibleWidget {
public:
    explicit DrawingAreaAccessible(QWidget* image)
        : QAccessibleWidget(image, QAccessible::Graphic)
    {
    }

    QString text(QAccessible::Text kind) const override
    {
        auto* form = qobject_cast<TForm1*>(widget()->parentWidget());
        if (kind == QAccessible::Name)
            return QStringLiteral("Kresliaca plocha");
        if (kind == QAccessible::Description && form)
            return drawingDescription(*form);
        return QAccessibleWidget::text(kind);
    }
};

// The application, named by its title as the desktop's task list names it. The toolkit would name it
// by its application name, which is the desktop id here.
class ApplicationAccessible : public QAccessibleApplication {
public:
    QString text(QAccessible::Text kind) const override
    {
        if (kind == QAccessible::Name)
            return applicationName();
        return QAccessibleApplication::text(kind);
    }
};

QAccessibleInterface* accessibleInterface(const QString& className, QObject* object)
{
    if (className == u"QApplication" && object == QCoreApplication::instance())
        return new ApplicationAccessible;
    if (className == u"TImage" && object->isWidgetType())
        return new DrawingAreaAccessible(static_cast<QWidget*>(object));
    // A plain widget as a top-level window would be an unnamed part of a window, not the window itself.
    if (className == u"TForm1" && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Window);
    if (className == u"Announcer" && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::Notification);
    if (className == u"ErrorDialog" && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces(const QString& name)
{
    applicationName() = name;
    QAccessible::installFactory(accessibleInterface);
}

QString drawingDescription(const TForm1& form)
{
    switch (form.runningDrawing()) {
    case TForm1::Drawing::BasicPicture:
        return QStringLiteral("Kreslí sa základný obrázok.");
    case TForm1::Drawing::SizedPicture:
        return QStringLiteral("Kreslí sa obrázok so zvolenou veľkosťou kruhu.");
    case TForm1::Drawing::Ball:
        return QStringLiteral("Kreslí sa lopta, ktorá sa odráža od okrajov.");
    case TForm1::Drawing::None:
        break;
    }
    return QStringLiteral("Nič sa nekreslí.");
}

void describeForScreenReaders(TForm1& form)
{
    // Both labels read the same, and a screen reader names an entry after the label that labels it, so
    // each label and its entry are named after the label's text and the button that reads the entry.
    const auto nameOf = [](const TLabel* label, const TButton* button) {
        return QStringLiteral("%1 (%2)").arg(label->text().simplified(), button->text());
    };
    for (auto [label, edit, button] : {std::tuple{form.Label1, form.Edit1, form.Button3},
                                       std::tuple{form.Label2, form.Edit2, form.Button4}}) {
        label->setBuddy(edit);
        label->setAccessibleName(nameOf(label, button));
        edit->setAccessibleName(nameOf(label, button));
    }
    // Only the buttons' commands switch the drawing. The drawing area never has the focus, and screen
    // readers speak a changed description only of the object with the focus, so what it now shows is
    // also announced. A command that failed was reported instead, and changed nothing.
    auto* announcer = new Announcer(&form);
    QObject::connect(&form, &TForm1::commandCompleted, announcer, [&form, announcer] {
        QAccessibleEvent event(form.Image1, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
        announcer->announce(drawingDescription(form));
    });
}

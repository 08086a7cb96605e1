#include "shell/qt/accessibility.h"

#include "shell/common/screenreader.h"
#include "shell/qt/announcer.h"
#include "shell/qt/tform1.h"

#include <QAccessible>
#include <QAccessibleObject>
#include <QAccessibleWidget>
#include <QCoreApplication>

namespace {

QString fromUtf8(std::string_view text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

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
            return fromUtf8(drawingAreaName());
        if (kind == QAccessible::Description && form)
            return describeDrawing(*form);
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
    if (className == u"ErrorReport" && object->isWidgetType())
        return new QAccessibleWidget(static_cast<QWidget*>(object), QAccessible::AlertMessage);
    return nullptr;
}

} // namespace

void installAccessibleInterfaces(const QString& name)
{
    applicationName() = name;
    QAccessible::installFactory(accessibleInterface);
}

QString describeDrawing(TForm1& form)
{
    return fromUtf8(drawingDescription(runningDrawing(form)));
}

void describeForScreenReaders(TForm1& form)
{
    // Each label labels the entry below it, and both are named after the label and the button that
    // reads the entry, since both labels read the same.
    form.forEachEntry([](TLabel& label, TEdit& edit, const TButton& button) {
        const QString name =
            QString::fromStdString(entryName(label.text().toStdString(), button.text().toStdString()));
        label.setBuddy(&edit);
        label.setAccessibleName(name);
        edit.setAccessibleName(name);
    });
    // Only the buttons' commands switch the drawing. The drawing area never has the focus, and screen
    // readers speak a changed description only of the object with the focus, so what it now shows is
    // also announced after each command that ran to its end.
    auto* announcer = new Announcer(&form);
    QObject::connect(&form, &TForm1::commandRanToItsEnd, announcer, [&form, announcer] {
        QAccessibleEvent event(form.Image1, QAccessible::DescriptionChanged);
        QAccessible::updateAccessibility(&event);
        announcer->announce(describeDrawing(form));
    });
}

#include "shell/qt/layoutreader.h"

#include "shell/common/formbuilder.h"
#include "shell/common/formlayout.h"
#include "shell/qt/windowfit.h"

#include <QFile>

#include <string>
#include <utility>

namespace {

QString fromUtf8(const std::string& text)
{
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

} // namespace

LayoutReader::LayoutReader(TForm1& form)
    : m_form(form)
{
}

// Names the control after its component and puts it at its stored place and size.
template<typename Control>
Control* LayoutReader::place(Control* control, const ComponentLayout& component)
{
    control->setObjectName(fromUtf8(component.name));
    control->setGeometry(component.Left, component.Top, component.Width, component.Height);
    return control;
}

template<>
TImage* LayoutReader::make<TImage>(const ComponentLayout& component)
{
    return place(new TImage(&m_form), component);
}

template<>
TButton* LayoutReader::make<TButton>(const ComponentLayout& component)
{
    auto* button = new TButton(&m_form);
    button->setText(fromUtf8(component.Caption));
    return place(button, component);
}

template<>
TEdit* LayoutReader::make<TEdit>(const ComponentLayout& component)
{
    auto* edit = new TEdit(&m_form);
    edit->setText(fromUtf8(component.Text));
    return place(edit, component);
}

// A label sizes itself to its text.
template<>
TLabel* LayoutReader::make<TLabel>(const ComponentLayout& component)
{
    auto* label = new TLabel(&m_form);
    label->setText(fromUtf8(component.Caption));
    place(label, component)->adjustSize();
    return label;
}

template<>
TimerComponent* LayoutReader::make<TimerComponent>(const ComponentLayout& component)
{
    auto* timer = new TimerComponent(&m_form);
    timer->setObjectName(fromUtf8(component.name));
    return timer;
}

// An error that escapes a click is reported where the click is delivered.
void LayoutReader::bindClick(TButton* button, std::function<void()> click)
{
    QObject::connect(button, &QPushButton::clicked, &m_form, std::move(click));
}

// The focus follows the stored order, not the screen; the first control gets the focus.
void LayoutReader::setTabOrder(const std::vector<QWidget*>& order)
{
    for (std::size_t i = 1; i < order.size(); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);
    if (!order.empty())
        order.front()->setFocus();
}

// The stored position is the frame's top left corner, used unchanged; the size is the client area's.
void LayoutReader::setFormProperties(const FormLayout& layout)
{
    m_form.setWindowTitle(fromUtf8(layout.Caption));
    m_form.move(layout.Left, layout.Top);
    m_form.resize(layout.ClientWidth, layout.ClientHeight);
    // The window takes the largest whole factor at which it fits on its screen, and stands whole
    // within the screen's work area.
    new WindowFit(m_form, {layout.Left, layout.Top}, {layout.ClientWidth, layout.ClientHeight});
}

// The components are made by the specialisations above.
bool LayoutReader::read(const QString& resource)
{
    QFile file(resource);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray text = file.readAll();
    buildForm(m_form, FormLayout::read(std::string_view(text.constData(), text.size())), *this);
    return true;
}

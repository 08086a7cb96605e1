#pragma once

#include "shell/common/formlayout.h"

#include <functional>
#include <map>
#include <type_traits>
#include <variant>
#include <vector>

// Builds a window's components from its stored layout, each in the layout's order through the
// shell's reader, which makes the toolkit's own component with the stored values, owned by the
// window. Then every event that the layout names is bound to the window's handler of that name, the
// focus follows the stored order, the window takes its own values, and each reference is set to its
// component. The reader gives:
//   template<class Component> Component* make(const ComponentLayout&), for each of the window's
//   classes of component;
//   bindClick(Button*, std::function<void()> click), where click() runs the button's command;
//   setTabOrder(std::vector<Control*>), the controls in the order the focus visits them;
//   setFormProperties(const FormLayout&), the window's caption, place and client size.
// While the layout is read, no timer starts; the window's Loaded() lets them decide once.
template<class Form, class Reader>
void buildForm(Form& form, const FormLayout& layout, Reader& reader)
{
    using Control = typename Form::Control;
    using Built = std::variant<typename Form::Image*, typename Form::Button*, typename Form::Edit*,
                               typename Form::Label*, typename Form::Timer*>;
    std::map<const ComponentLayout*, Built> built;
    if (!layout.OnCreate.empty())
        form.OnCreate = Form::handlerNamed(layout.OnCreate);
    for (const ComponentLayout& component : layout.components) {
        switch (component.kind) {
        case ComponentClass::TImage:
            built.emplace(&component, reader.template make<typename Form::Image>(component));
            break;
        case ComponentClass::TButton: {
            auto* button = reader.template make<typename Form::Button>(component);
            if (!component.OnClick.empty()) {
                const auto handler = Form::handlerNamed(component.OnClick);
                reader.bindClick(button, [&form, button, handler] { form.runCommand(handler, button); });
            }
            built.emplace(&component, button);
            break;
        }
        case ComponentClass::TEdit:
            built.emplace(&component, reader.template make<typename Form::Edit>(component));
            break;
        case ComponentClass::TLabel:
            built.emplace(&component, reader.template make<typename Form::Label>(component));
            break;
        case ComponentClass::TTimer: {
            auto* timer = reader.template make<typename Form::Timer>(component);
            TTimer& rules = timer->timer();
            rules.BeginLoading();
            rules.SetEnabled(component.Enabled);
            rules.SetInterval(component.Interval);
            if (!component.OnTimer.empty())
                form.bindTimer(timer, Form::handlerNamed(component.OnTimer));
            built.emplace(&component, timer);
            break;
        }
        }
    }

    // Only controls have a place in the focus order.
    std::vector<Control*> order;
    for (const ComponentLayout* component : layout.tabOrder()) {
        order.push_back(std::visit([](auto* made) -> Control* {
            if constexpr (std::is_convertible_v<decltype(made), Control*>)
                return made;
            else
                return nullptr;
        }, built.at(component)));
    }
    reader.setTabOrder(std::move(order));
    // The window's own values come last, so that a shell that scales its controls with the window's
    // screen has every control to place.
    reader.setFormProperties(layout);

    // Every reference takes the first component of its name and class, which the layout has.
    form.bindReferences([&](const ComponentReference& reference, auto*& pointer) {
        using Component = std::remove_reference_t<decltype(*pointer)>;
        pointer = std::get<Component*>(built.at(&layout.component(reference.name, reference.kind)));
    });
}

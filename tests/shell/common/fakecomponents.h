#pragma once

#include "modes/canvas.h"
#include "modes/timer.h"
#include "shell/common/componentlayout.h"
#include "shell/common/form1base.h"
#include "shell/common/formlayout.h"
#include "shell/common/ownedcomponents.h"
#include "tests/shell/common/recordingowner.h"
#include "tests/shell/common/storedlayout.h"

#include <functional>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

// A toolkit of plain fields for the shared form layer: components that remember what they were made
// with, timers that start and stop on command and tick when a test says so.

struct FakeComponent {
    virtual ~FakeComponent() = default;
    std::string name;
};

struct FakeControl : FakeComponent {
    ComponentLayout layout;
};

struct FakeButton : FakeControl {
    // Clicks the button; true when the window was told that the command ran to its end.
    std::function<bool()> click;
};

struct FakeEdit : FakeControl {
    std::string text;
    std::string Text() const { return text; }
};

struct FakeImage : FakeControl {
    TCanvas& Canvas()
    {
        if (!canvas)
            canvas = std::make_unique<TCanvas>(Width(), Height());
        return *canvas;
    }
    std::int32_t Width() const { return layout.Width; }
    std::int32_t Height() const { return layout.Height; }
    std::unique_ptr<TCanvas> canvas;
};

struct FakeLabel : FakeControl {};

class FakeTimer : public FakeComponent, private TimerBackend {
public:
    FakeTimer()
        : m_timer(*this)
    {
    }

    TTimer& timer() { return m_timer; }
    int starts = 0;

private:
    bool start(std::uint32_t) override
    {
        ++starts;
        return true;
    }
    void stop() override {}

    TTimer m_timer;
};

struct FakeComponents {
    using Sender = FakeComponent;
    using Control = FakeControl;
    using Button = FakeButton;
    using Edit = FakeEdit;
    using Image = FakeImage;
    using Label = FakeLabel;
    using Timer = FakeTimer;
};

class FakeForm : public Form1Base<FakeComponents>, public OwnedComponents<FakeComponent> {
public:
    explicit FakeForm(FormOwner& owner)
        : Form1Base(owner, nullptr)
    {
    }

    TRect ClientRect() const override { return {0, 0, 922, 695}; }
    void commandCompleted() override { ++completedCommands; }

    int completedCommands = 0;
    std::vector<FakeControl*> tabOrder;
    std::string caption;
};

// Makes the fake components in the form, and keeps the order in which it was asked to.
class FakeReader {
public:
    explicit FakeReader(FakeForm& form)
        : m_form(form)
    {
    }

    template<typename Component>
    Component* make(const ComponentLayout& component)
    {
        auto built = std::make_unique<Component>();
        if constexpr (std::is_base_of_v<FakeControl, Component>)
            built->layout = component;
        if constexpr (std::is_same_v<Component, FakeEdit>)
            built->text = component.Text;
        built->name = component.name;
        made.push_back(component.name);
        return m_form.own(std::move(built));
    }
    void bindClick(FakeButton* button, std::function<void()> click)
    {
        button->click = [&form = m_form, click = std::move(click)] {
            const int before = form.completedCommands;
            click();
            return form.completedCommands != before;
        };
    }
    void setTabOrder(std::vector<FakeControl*> order) { m_form.tabOrder = std::move(order); }
    void setFormProperties(const FormLayout& layout) { m_form.caption = layout.Caption; }

    std::vector<std::string> made;

private:
    FakeForm& m_form;
};

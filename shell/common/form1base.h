#pragma once

#include "modes/form.h"
#include "modes/unit1.h"
#include "shell/common/form1names.h"
#include "shell/common/formowner.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <tuple>
#include <type_traits>
#include <utility>

// What every shell's window is, over its toolkit's components: the twelve references and the eight
// handlers, bound to the stored layout by name, the handlers' bodies reached through the program's
// logic, and the start-up order. `Components` names the shell's types:
//   Sender   what a handler receives as the object that raised the event;
//   Control  what every control is, for the focus order;
//   Button, Edit, Image, Label, Timer   the components, where an Image has Canvas(), Width() and
//   Height(), an Edit has Text() in UTF-8, and a Timer has timer(), the rules of its TTimer.
// The shell's window derives from it and gives the window's client rectangle and what follows a
// command that ran to its end.
template<class Components>
class Form1Base : public FormView {
public:
    using Sender = typename Components::Sender;
    using Control = typename Components::Control;
    using Button = typename Components::Button;
    using Edit = typename Components::Edit;
    using Image = typename Components::Image;
    using Label = typename Components::Label;
    using Timer = typename Components::Timer;
    using Handler = void (Form1Base::*)(Sender*);

    // `self` is the window as the sender of its own events; the window's events go to `owner`'s
    // report when a handler fails.
    Form1Base(FormOwner& owner, Sender* self)
        : m_owner(owner)
        , m_self(self)
    {
        static_assert(membersMatchTheTable(), "the references are declared in the order of form1References");
        static_assert(std::all_of(form1Entries.begin(), form1Entries.end(), [](const EntryReference& entry) {
                          return isReference(entry.label, ComponentClass::TLabel)
                                 && isReference(entry.edit, ComponentClass::TEdit)
                                 && isReference(entry.button, ComponentClass::TButton);
                      }),
                      "each entry names a label, an entry and a button of form1References");
    }

    Button* Button1 = nullptr;
    Button* Button2 = nullptr;
    Button* Button3 = nullptr;
    Button* Button4 = nullptr;
    Edit* Edit1 = nullptr;
    Edit* Edit2 = nullptr;
    Image* Image1 = nullptr;
    Label* Label1 = nullptr;
    Label* Label2 = nullptr;
    Timer* Timer1Component = nullptr;
    Timer* Timer2Component = nullptr;
    Timer* Timer3Component = nullptr;

    void Button1Click(Sender*) { unit1::Button1Click(m_unit, *this); }
    void Button2Click(Sender*) { unit1::Button2Click(m_unit, *this); }
    void Button3Click(Sender*) { unit1::Button3Click(m_unit, *this); }
    void Button4Click(Sender*) { unit1::Button4Click(m_unit, *this); }
    void FormCreate(Sender*) { unit1::FormCreate(m_unit, *this); }
    void Timer1Timer(Sender*) { unit1::Timer1Timer(m_unit, *this); }
    void Timer2Timer(Sender*) { unit1::Timer2Timer(m_unit, *this); }
    void Timer3Timer(Sender*) { unit1::Timer3Timer(m_unit, *this); }

    // The handler that runs once the window is built.
    Handler OnCreate = nullptr;

    // The handler of that name; the stored layout's reader lets through only the window's own names.
    static Handler handlerNamed(std::string_view name)
    {
        const auto found = std::find(form1Handlers.begin(), form1Handlers.end(), name);
        return found == form1Handlers.end() ? nullptr : handlerMembers[found - form1Handlers.begin()];
    }

    // Sets each reference in the table's order: `find(reference, pointer)` gives the pointer the
    // component of that name and class.
    template<typename Find>
    void bindReferences(Find&& find)
    {
        [&]<std::size_t... index>(std::index_sequence<index...>) {
            (find(form1References[index], this->*std::get<index>(referenceMembers)), ...);
        }(std::make_index_sequence<form1References.size()>());
    }

    // Calls `visit(label, edit, button)` for each entry of form1Entries: the label above the entry,
    // the entry, and the button whose command reads it.
    template<typename Visit>
    void forEachEntry(Visit&& visit)
    {
        [&]<std::size_t... entry>(std::index_sequence<entry...>) {
            (visit(*(this->*std::get<referenceIndex(form1Entries[entry].label)>(referenceMembers)),
                   *(this->*std::get<referenceIndex(form1Entries[entry].edit)>(referenceMembers)),
                   *(this->*std::get<referenceIndex(form1Entries[entry].button)>(referenceMembers))),
             ...);
        }(std::make_index_sequence<form1Entries.size()>());
    }

    // Each tick of the timer runs the handler, and what escapes it is reported. Once the owner
    // terminates, no tick counts.
    void bindTimer(Timer* timer, Handler handler)
    {
        TTimer& rules = timer->timer();
        rules.setTerminating([this] { return m_owner.Terminated(); });
        rules.SetOnTimer([this, timer, handler] {
            m_owner.reportErrors([this, timer, handler] { (this->*handler)(timer); });
        });
    }

    // Runs a handler, reporting what escapes it; true when it ran to its end.
    bool run(Handler handler, Sender* sender)
    {
        bool completed = false;
        m_owner.reportErrors([this, handler, sender, &completed] {
            (this->*handler)(sender);
            completed = true;
        });
        return completed;
    }

    // Runs a button's command, reporting what escapes it. Only a command that ran to its end is
    // followed by commandCompleted(); one that failed was reported instead and changed nothing.
    void runCommand(Handler handler, Sender* sender)
    {
        if (run(handler, sender))
            commandCompleted();
    }

    // Called once the stored layout is read and the references are bound: each timer decides once
    // whether it runs, then OnCreate runs.
    void Loaded()
    {
        for (Timer* timer : {Timer1Component, Timer2Component, Timer3Component})
            timer->timer().EndLoading();
        if (OnCreate)
            run(OnCreate, m_self);
    }

    FormOwner& owner() const { return m_owner; }

    TCanvas& Image1Canvas() override { return Image1->Canvas(); }
    std::int32_t Image1Width() const override { return Image1->Width(); }
    std::int32_t Image1Height() const override { return Image1->Height(); }
    std::string Edit1Text() const override { return Edit1->Text(); }
    std::string Edit2Text() const override { return Edit2->Text(); }
    TTimer& Timer1() override { return Timer1Component->timer(); }
    TTimer& Timer2() override { return Timer2Component->timer(); }
    TTimer& Timer3() override { return Timer3Component->timer(); }

protected:
    // A button's command has run to its end: the shell tells screen readers what is drawn now.
    virtual void commandCompleted() = 0;

private:
    // The references and the handlers in the order of the window's tables of names.
    static constexpr std::tuple referenceMembers{
        &Form1Base::Button1, &Form1Base::Button2, &Form1Base::Button3, &Form1Base::Button4,
        &Form1Base::Edit1, &Form1Base::Edit2, &Form1Base::Image1, &Form1Base::Label1, &Form1Base::Label2,
        &Form1Base::Timer1Component, &Form1Base::Timer2Component, &Form1Base::Timer3Component,
    };
    static constexpr std::array<Handler, form1Handlers.size()> handlerMembers{
        &Form1Base::Button1Click, &Form1Base::Button2Click, &Form1Base::Button3Click, &Form1Base::Button4Click,
        &Form1Base::FormCreate, &Form1Base::Timer1Timer, &Form1Base::Timer2Timer, &Form1Base::Timer3Timer,
    };

    template<typename Member>
    static constexpr ComponentClass classOf(Member Form1Base::*)
    {
        using Component = std::remove_pointer_t<Member>;
        if constexpr (std::is_same_v<Component, Button>)
            return ComponentClass::TButton;
        else if constexpr (std::is_same_v<Component, Edit>)
            return ComponentClass::TEdit;
        else if constexpr (std::is_same_v<Component, Image>)
            return ComponentClass::TImage;
        else if constexpr (std::is_same_v<Component, Label>)
            return ComponentClass::TLabel;
        else
            return ComponentClass::TTimer;
    }

    // The place of a reference in form1References; past its end for a name that is none.
    static constexpr std::size_t referenceIndex(std::string_view name)
    {
        std::size_t index = 0;
        while (index < form1References.size() && form1References[index].name != name)
            ++index;
        return index;
    }

    static constexpr bool isReference(std::string_view name, ComponentClass kind)
    {
        const std::size_t index = referenceIndex(name);
        return index < form1References.size() && form1References[index].kind == kind;
    }

    // Each member has the class that the table of names gives its reference.
    static constexpr bool membersMatchTheTable()
    {
        static_assert(std::tuple_size_v<decltype(referenceMembers)> == form1References.size());
        return [&]<std::size_t... index>(std::index_sequence<index...>) {
            return ((classOf(std::get<index>(referenceMembers)) == form1References[index].kind) && ...);
        }(std::make_index_sequence<form1References.size()>());
    }
    FormOwner& m_owner;
    Sender* m_self;
    Unit1 m_unit;
};

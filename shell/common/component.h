#pragma once

#include <string>
#include <utility>

// Something a shell's window owns and its handlers receive as their sender, in a shell whose toolkit
// has no object of its own for that: a control or a timer, known by its name in the stored layout.
class Component {
public:
    explicit Component(std::string name)
        : m_name(std::move(name))
    {
    }
    virtual ~Component() = default;
    Component(const Component&) = delete;
    Component& operator=(const Component&) = delete;

    const std::string& Name() const { return m_name; }

private:
    std::string m_name;
};

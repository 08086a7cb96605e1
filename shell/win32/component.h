#pragma once

#include <string>

// Something the window owns and its handlers receive as their sender: a control or a timer, known
// by its name in the stored layout.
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

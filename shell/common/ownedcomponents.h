#pragma once

#include <memory>
#include <utility>
#include <vector>

// The components of a window whose toolkit leaves them to the program to own: each one is owned here,
// in the order it was made, and found again by its class. They go with the window, or when it says.
template<class Component>
class OwnedComponents {
public:
    // Takes the component over; the pointer stays valid as long as the window owns it.
    template<class T>
    T* own(std::unique_ptr<T> component)
    {
        T* raw = component.get();
        m_components.push_back(std::move(component));
        return raw;
    }

    // The components of class T, or of a class derived from it, in the order they were made.
    template<class T>
    std::vector<T*> ofClass() const
    {
        std::vector<T*> found;
        for (const auto& component : m_components) {
            if (auto* match = dynamic_cast<T*>(component.get()))
                found.push_back(match);
        }
        return found;
    }

    // Destroys every component, in the order they were made.
    void destroyComponents() { m_components.clear(); }

private:
    std::vector<std::unique_ptr<Component>> m_components;
};

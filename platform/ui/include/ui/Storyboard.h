// The storyboard registry: screens that the system creates "from a storyboard" are registered in code under the
// storyboard's name and the controller's identifier, with a factory that builds the controller.
//
// Use: at start-up, Storyboard::registerViewController("Main", "CustomerCard", [] { return ...; });
//      later Storyboard::storyboardWithName("Main")->instantiateViewControllerWithIdentifier("CustomerCard").
// A storyboard name with no registration answers null, and so does an unknown identifier, as a missing
// storyboard or scene would. The controller's awakeFromNib() runs after its factory.
// Threads: registration and lookup are thread-safe; the controllers are used on the main thread.
#pragma once

#include <functional>
#include <memory>
#include <string>

#include "ns/Object.h"

namespace ui {

class ViewController;

class Storyboard : public ns::Object {
public:
    using Factory = std::function<std::shared_ptr<ViewController>()>;

    // Registers (or replaces) the factory of a scene; the storyboard's initial scene uses an empty identifier.
    static void registerViewController(const std::string& storyboard, const std::string& identifier, Factory factory);
    // Drops every registration of a storyboard (tests).
    static void unregisterStoryboard(const std::string& storyboard);

    // The storyboard of that name, or null when nothing is registered under it.
    static std::shared_ptr<Storyboard> storyboardWithName(const std::string& name);

    const std::string& name() const { return m_name; }
    // A new controller from the scene's factory, or null for an unknown identifier or a factory answering null.
    std::shared_ptr<ViewController> instantiateViewControllerWithIdentifier(const std::string& identifier) const;
    // The initial scene (registered with an empty identifier), or null.
    std::shared_ptr<ViewController> instantiateInitialViewController() const;

    explicit Storyboard(std::string name) : m_name(std::move(name)) {}

private:
    std::string m_name;
};

}  // namespace ui

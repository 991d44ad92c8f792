// A raised failure as the platform's exception object carries it: a name, a reason and user information.
// The system's own exceptions are subclasses with a fixed name; code that re-raises "an exception named by" a
// text builds an ns::Exception with that name. Catch ns::Exception& and look at name() where the kind matters.
#pragma once

#include <exception>
#include <string>

#include "ns/Value.h"

namespace ns {

class Exception : public std::exception {
public:
    Exception(std::string name, std::string reason, Value userInfo = Value())
        : m_name(std::move(name)), m_reason(std::move(reason)), m_userInfo(std::move(userInfo)) {}

    const std::string& name() const { return m_name; }
    const std::string& reason() const { return m_reason; }
    const Value& userInfo() const { return m_userInfo; }
    const char* what() const noexcept override { return m_reason.c_str(); }

private:
    std::string m_name;
    std::string m_reason;
    Value m_userInfo;
};

}  // namespace ns

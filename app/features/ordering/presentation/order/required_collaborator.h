#pragma once

// The collaborators of the sale state machine and its handler classes are required: a missing
// one is a wiring fault, reported when the object is made rather than when an event needs it.

#include <memory>
#include <stdexcept>
#include <string>

namespace brelo::ordering {

// `collaborator`, or std::invalid_argument ("LineEditHandlers needs updateOrderable") when it
// is null.
template <typename T>
std::shared_ptr<T> requiredCollaborator(std::shared_ptr<T> collaborator, const char* owner, const char* name) {
    if (!collaborator) throw std::invalid_argument(std::string(owner) + " needs " + name);
    return collaborator;
}

}  // namespace brelo::ordering

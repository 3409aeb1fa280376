#pragma once
// Base of everything that lives in a scene (game objects and components).
// Ownership: always held by std::shared_ptr inside the engine; game code keeps Handle<T>.
#include <cstdint>
#include <memory>
#include <string>

namespace vantor {

class Object : public std::enable_shared_from_this<Object> {
public:
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    const std::string& name() const { return name_; }
    void name(std::string value) { name_ = std::move(value); }
    std::uint64_t instanceId() const { return instanceId_; }

    // True once destruction has taken effect (after the end of the frame it was asked in).
    bool IsDestroyed() const { return destroyed_; }

protected:
    friend class World;
    std::string name_;
    bool destroyed_ = false;

private:
    std::uint64_t instanceId_;
};

}  // namespace vantor

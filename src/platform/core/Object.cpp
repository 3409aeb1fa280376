/*
 * Gives each Object its instance id, counted atomically up from 1.
 */
#include "platform/core/Object.h"

#include <atomic>

namespace vantor {

namespace {
std::atomic<std::uint64_t> nextInstanceId{1};
}

Object::Object() : instanceId_(nextInstanceId++) {}

}  // namespace vantor

#pragma once

namespace KIVO {
// Base for classes that own a unique resource: copying is forbidden,
// moving stays available to the derived class.
class NonCopyable {
public:
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

protected:
  NonCopyable() = default;
  ~NonCopyable() = default;
  NonCopyable(NonCopyable&&) = default;
  NonCopyable& operator=(NonCopyable&&) = default;
};
} // namespace KIVO

#pragma once

/// @file
/// The base of classes that own a unique resource.

namespace KIVO {
/// Base for classes that own a unique resource: copying is forbidden,
/// moving stays available to the derived class.
class NonCopyable {
public:
  /// Copies are forbidden.
  NonCopyable(const NonCopyable&) = delete;
  NonCopyable& operator=(const NonCopyable&) = delete;

protected:
  /// For derived classes only.
  NonCopyable() = default;
  /// Not virtual: no one deletes through this base.
  ~NonCopyable() = default;
  /// Moves stay for the derived class to use.
  NonCopyable(NonCopyable&&) = default;
  /// Moves stay for the derived class to use.
  NonCopyable& operator=(NonCopyable&&) = default;
};
} // namespace KIVO

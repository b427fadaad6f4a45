#pragma once

/// @file
/// Type-erased value slots, as shader uniforms are held.

#include <any>

namespace KIVO {
/// A type-erased value slot.
class ValueBase {
public:
  /// Destroys the stored value.
  virtual ~ValueBase() = default;
  /// A value-initialised object of the stored type.
  virtual std::any allocate() const = 0;
  /// Stores the value held by object; throws std::bad_any_cast on a type mismatch.
  virtual void set(std::any object) = 0;
  /// A pointer to the stored value, through which it can be read or changed.
  virtual std::any get() = 0;
};

/// A slot holding one T.
template <typename T> class Value : public ValueBase {
public:
  /// A value-initialised T.
  std::any allocate() const override { return T{}; }
  /// Stores the T held by object; throws std::bad_any_cast for another type.
  void set(std::any object) override { data = std::any_cast<T>(object); }
  /// A T* to the stored value.
  std::any get() override { return &data; }

  T data{}; ///< the stored value
};
} // namespace KIVO

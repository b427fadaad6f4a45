#pragma once
#include <any>

namespace KIVO {
// A type-erased value slot.
class ValueBase {
public:
  virtual ~ValueBase() = default;
  // A value-initialised object of the stored type.
  virtual std::any allocate() const = 0;
  // Stores the value held by object; throws std::bad_any_cast on a type mismatch.
  virtual void set(std::any object) = 0;
  // A pointer to the stored value, through which it can be read or changed.
  virtual std::any get() = 0;
};

template <typename T> class Value : public ValueBase {
public:
  std::any allocate() const override { return T{}; }
  void set(std::any object) override { data = std::any_cast<T>(object); }
  std::any get() override { return &data; }

  T data{};
};
} // namespace KIVO

#pragma once

/// @file
/// Shader programs and the value types of their uniforms.

#include <array>
#include <map>
#include <memory>
#include <string>

#include "Engine/NonCopyable.h"
#include "Engine/Value.h"

namespace KIVO::SHADER_LIB {
///@{
/// Value types of the uniforms a shader maps. Arrays are std::array so that
/// they can travel inside std::any.
using Uniform1b = bool;
using Uniform1f = float;
using Uniform1i = int;
using Uniformv2b = std::array<bool, 2>;
using Uniformv2f = std::array<float, 2>;
using Uniformv3f = std::array<float, 3>;
using Uniformv4f = std::array<float, 4>;
///@}
using UniformMat2 = std::array<std::array<float, 2>, 2>; ///< outer index = column
using UniformMat4 = std::array<std::array<float, 4>, 4>; ///< outer index = column
/// The uniforms' common base, under the name programs already spell. A leading
/// underscore and a capital are the implementation's to use, which clang points
/// out; renaming it would break those programs, so the warning is kept off here.
#ifdef __clang__
#if __has_warning("-Wreserved-identifier")
#pragma clang diagnostic push
#pragma clang diagnostic ignored "-Wreserved-identifier"
#endif
#endif
using _UniformB = KIVO::ValueBase;
#ifdef __clang__
#if __has_warning("-Wreserved-identifier")
#pragma clang diagnostic pop
#endif
#endif

/// A shader program with a name-keyed table of its uniforms.
class Shader : public KIVO::NonCopyable {
public:
  /// A program with no uniforms mapped.
  Shader() = default;
  /// Releases the program and its uniform table.
  virtual ~Shader() = default;
  /// Takes the other program's uniforms.
  Shader(Shader&&) = default;
  /// Takes the other program's uniforms.
  Shader& operator=(Shader&&) = default;

  /// The uniform mapped under name; null, logged, when none is.
  _UniformB* getUniform(const std::string& name);

protected:
  std::map<std::string, std::unique_ptr<ValueBase>> uniforms; ///< by uniform name
};
} // namespace KIVO::SHADER_LIB

#pragma once

// A pass over a JSON text that builds no tree: every value is accepted, the
// nesting depth is tracked, and a subclass hears what it asks for.

#include <cstddef>
#include <string>

#include <nlohmann/json.hpp>

namespace KIVO {

template <class Json> class JsonWalk : public nlohmann::json_sax<Json> {
public:
  using string_t = typename nlohmann::json_sax<Json>::string_t;
  using number_integer_t = typename nlohmann::json_sax<Json>::number_integer_t;
  using number_unsigned_t = typename nlohmann::json_sax<Json>::number_unsigned_t;
  using number_float_t = typename nlohmann::json_sax<Json>::number_float_t;
  using binary_t = typename nlohmann::json_sax<Json>::binary_t;

  bool null() override { return true; }
  bool boolean(bool) override { return true; }
  bool number_integer(number_integer_t) override { return true; }
  bool number_unsigned(number_unsigned_t) override { return true; }
  bool number_float(number_float_t, const string_t&) override { return true; }
  bool string(string_t&) override { return true; }
  bool binary(binary_t&) override { return true; }
  bool start_object(std::size_t) override { return enter(++depth); }
  bool end_object() override { return leave(); }
  bool start_array(std::size_t) override { return enter(++depth); }
  bool end_array() override { return leave(); }
  bool key(string_t& name) override { return named(name, depth); }
  bool parse_error(std::size_t, const std::string&,
                   const nlohmann::detail::exception& e) override {
    error = e.what();
    return false;
  }

  std::string error; ///< the parser's message, after a parse error

protected:
  /// An object or array opened at `level` (1: the outermost); false stops the pass.
  virtual bool enter(int level) {
    (void)level;
    return true;
  }
  /// A member named `name` of an object at `level`.
  virtual bool named(const string_t& name, int level) {
    (void)name;
    (void)level;
    return true;
  }

private:
  bool leave() {
    --depth;
    return true;
  }
  int depth = 0;
};

} // namespace KIVO

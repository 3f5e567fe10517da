// A routine and its arguments as the x86-64 calling conventions pass them:
// one word per argument, in the class of its parameter's type (integer or
// floating point), with what the callee may rely on of its bits. The tests'
// uniform call adapters build these from the same code that makes their
// direct calls, so the caller-state wrapper can call any routine itself.
#pragma once

#include <cstdint>
#include <cstring>
#include <functional>
#include <type_traits>
#include <vector>

namespace fennick::test {

struct ArgumentWord {
  uint64_t bits;
  bool isFloat;
  // Only the low 32 bits are the argument's (narrow integers arrive extended
  // to 32 bits, a float fills 32): the bits above are the caller's garbage.
  bool narrow;
};

class ArgumentWords {
 public:
  ArgumentWords() = default;
  // `routine` called with `args`, each converted to its parameter's type.
  template <class R, class... P, class... A>
  explicit ArgumentWords(R (*routine)(P...), A... args) : function_(reinterpret_cast<uint64_t>(routine)) {
    static_assert(sizeof...(P) == sizeof...(A), "one argument per parameter");
    (Add(static_cast<P>(args)), ...);
  }

  uint64_t Function() const { return function_; }
  const std::vector<ArgumentWord>& Words() const { return words_; }

 private:
  template <class T>
  void Add(T value) {
    static_assert(std::is_arithmetic_v<T> || std::is_pointer_v<T> || std::is_enum_v<T>,
                  "arguments are passed in one register word each");
    if constexpr (std::is_pointer_v<T>) {
      words_.push_back({reinterpret_cast<uint64_t>(value), false, false});
    } else if constexpr (std::is_same_v<T, float>) {
      uint32_t bits;
      std::memcpy(&bits, &value, 4);
      words_.push_back({bits, true, true});
    } else if constexpr (std::is_same_v<T, double>) {
      uint64_t bits;
      std::memcpy(&bits, &value, 8);
      words_.push_back({bits, true, false});
    } else if constexpr (sizeof(T) == 8) {
      words_.push_back({uint64_t(value), false, false});
    } else {
      using Extended = std::conditional_t<std::is_signed_v<T>, int32_t, uint32_t>;
      words_.push_back({uint32_t(Extended(value)), false, true});
    }
  }

  uint64_t function_ = 0;
  std::vector<ArgumentWord> words_;
};

// A call of one routine from a uniform set of arguments U..., and the same
// call of any routine of its signature: made directly, or as that routine's
// own argument words.
template <class... U>
struct UniformInvoke : std::function<void(U...)> {
  using Routine = void (*)();
  using std::function<void(U...)>::function;
  UniformInvoke() = default;

  void (*callOf)(Routine, U...) = nullptr;
  ArgumentWords (*argumentsOf)(Routine, U...) = nullptr;

  // From the argument shape of `f`'s signature: Shape{}(call, u...) hands
  // `call` the routine's arguments, in its parameters' types, for u....
  template <class Signature, class Shape>
  static UniformInvoke Of(Signature* f, Shape) {
    UniformInvoke invoke([f](U... u) { Shape{}([f](auto... a) { f(a...); }, u...); });
    invoke.callOf = [](Routine r, U... u) {
      Shape{}([r](auto... a) { reinterpret_cast<Signature*>(r)(a...); }, u...);
    };
    invoke.argumentsOf = [](Routine r, U... u) {
      ArgumentWords words;
      Shape{}([r, &words](auto... a) { words = ArgumentWords(reinterpret_cast<Signature*>(r), a...); }, u...);
      return words;
    };
    return invoke;
  }
};

}  // namespace fennick::test

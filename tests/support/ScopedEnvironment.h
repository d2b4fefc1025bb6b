#pragma once
// An environment variable set (or removed) for one test and given back its
// earlier value at the end, so that no test leaks its environment into the
// ones that run after it in the same process.

#include <optional>
#include <string>

namespace quorvel::test {

class ScopedEnvironment {
 public:
  // `value` absent: the variable is removed for the scope.
  ScopedEnvironment(std::string name, const std::optional<std::string>& value);
  ~ScopedEnvironment();
  ScopedEnvironment(const ScopedEnvironment&) = delete;
  ScopedEnvironment& operator=(const ScopedEnvironment&) = delete;

 private:
  static void apply(const std::string& name, const std::optional<std::string>& value);

  std::string name_;
  std::optional<std::string> earlier_;
};

}  // namespace quorvel::test

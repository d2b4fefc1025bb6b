#include "support/ScopedEnvironment.h"

#include <cstdlib>
#include <ctime>

namespace quorvel::test {

ScopedEnvironment::ScopedEnvironment(std::string name, const std::optional<std::string>& value)
    : name_(std::move(name)) {
  if (const char* earlier = std::getenv(name_.c_str())) earlier_ = earlier;
  apply(name_, value);
}

ScopedEnvironment::~ScopedEnvironment() { apply(name_, earlier_); }

void ScopedEnvironment::apply(const std::string& name, const std::optional<std::string>& value) {
  if (value) ::setenv(name.c_str(), value->c_str(), 1);
  else ::unsetenv(name.c_str());
  // The C library reads TZ once and keeps it: it must be told of a change.
  if (name == "TZ") ::tzset();
}

}  // namespace quorvel::test

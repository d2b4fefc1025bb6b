#pragma once
// A running quorvel-library-emulator for one test: started on a free
// loopback port with its own data folder, stopped at the end.

#include <nlohmann/json.hpp>
#include <sys/types.h>

#include <string>
#include <vector>

#include "support/TempDir.h"

namespace quorvel::test {

class EmulatorProcess {
 public:
  explicit EmulatorProcess(const std::vector<std::string>& extraArguments = {});
  ~EmulatorProcess();
  EmulatorProcess(const EmulatorProcess&) = delete;
  EmulatorProcess& operator=(const EmulatorProcess&) = delete;

  const std::string& url() const { return url_; }
  // Ends the emulator now: its address answers no more (a service gone offline).
  void stop();

  // Admin API.
  void fault(const nlohmann::json& fault);
  nlohmann::json requests();
  nlohmann::json media();
  void forget(const std::string& sha256);
  // Makes the library lose a content it stores, as if it had never come: it asks for it again.
  void lose(const std::string& sha256);
  void decide(const std::string& userCode, bool approve);
  // A device token, obtained through the device login of an auto-approving emulator.
  std::string signIn();

  // A raw request to the emulator: (status, body).
  std::pair<long, std::string> request(const std::string& method, const std::string& path,
                                       const std::string& body = "", const std::string& token = "");

 private:
  TempDir data_;
  pid_t pid_ = -1;
  std::string url_;
};

}  // namespace quorvel::test

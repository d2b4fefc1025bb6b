#include "setup/DeviceName.h"

#include <unistd.h>

#include <fstream>

#include "support/Text.h"

namespace quorvel {

namespace {

// machine-info is an environment-style file: the value may be quoted.
std::string prettyHostName(const std::string& machineInfo) {
  std::ifstream info(machineInfo);
  std::string line;
  while (std::getline(info, line)) {
    if (!line.starts_with("PRETTY_HOSTNAME=")) continue;
    std::string name = trimmed(line.substr(16));
    if (name.size() >= 2 && (name.front() == '"' || name.front() == '\'') && name.back() == name.front()) {
      name = name.substr(1, name.size() - 2);
    }
    return trimmed(name);
  }
  return {};
}

}  // namespace

std::string deviceName(const std::string& machineInfo) {
  if (std::string pretty = prettyHostName(machineInfo); !pretty.empty()) return pretty;
  char host[256] = {};
  if (gethostname(host, sizeof host - 1) == 0 && host[0]) return host;
  return "Linux";
}

}  // namespace quorvel

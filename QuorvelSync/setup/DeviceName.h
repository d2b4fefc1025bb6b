#pragma once
// The computer's user-visible name, as the library's list of devices shows
// it: the pretty host name (/etc/machine-info), else the host name, else
// "Linux".

#include <string>

namespace quorvel {

std::string deviceName(const std::string& machineInfo = "/etc/machine-info");

}  // namespace quorvel

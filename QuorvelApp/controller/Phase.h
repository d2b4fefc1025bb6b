#pragma once
// Phase: what the controller is doing, as the panel's status line and the
// tray icon show it. Activity: one line of the activity list.

#include <QDateTime>
#include <QString>

#include <cstdint>
#include <string>
#include <variant>

namespace quorvel {

struct Phase {
  struct Connecting {  // a device login waits for approval of `code` at `url`
    std::string code;
    std::string url;
    // The approval has arrived and the key is being saved: the keyring may be asking for its password.
    bool savingKey = false;
    bool operator==(const Connecting&) const = default;
  };
  struct Reading {  // a folder is being read: `done` of `total` files
    int64_t done = 0;
    int64_t total = 0;
    bool operator==(const Reading&) const = default;
  };
  struct Sending {  // `left` contents are still due
    int64_t left = 0;
    bool operator==(const Sending&) const = default;
  };
  struct Offline {  // the service cannot be reached; `message` says so to the user
    QString message;
    bool operator==(const Offline&) const = default;
  };
  struct SignedOut {
    bool operator==(const SignedOut&) const = default;
  };
  struct Idle {
    bool operator==(const Idle&) const = default;
  };
  struct Paused {
    bool operator==(const Paused&) const = default;
  };

  std::variant<Connecting, Reading, Sending, Offline, SignedOut, Idle, Paused> value = SignedOut{};

  template <class Case>
  bool is() const {
    return std::holds_alternative<Case>(value);
  }
  template <class Case>
  const Case* as() const {
    return std::get_if<Case>(&value);
  }
  bool operator==(const Phase&) const = default;

  // "signedOut", "sending(3)", ...: for log lines and test failures.
  std::string describe() const;
};

struct Activity {
  QString id;  // random and unique: the list's key
  QDateTime date;
  QString text;
  bool isError = false;
  bool operator==(const Activity&) const = default;
};

}  // namespace quorvel

/*
 * Turns a phase into a short text by visiting the variant with one overload per case, so a case
 * added to the variant without an overload here does not compile.
 */
#include "Phase.h"

namespace quorvel {

std::string Phase::describe() const {
  struct Describe {
    std::string operator()(const Connecting& c) const {
      return "connecting(" + c.code + ", " + c.url + (c.savingKey ? ", saving the key)" : ")");
    }
    // Having read 2 files out of 5 gives "reading(2/5)".
    std::string operator()(const Reading& r) const {
      return "reading(" + std::to_string(r.done) + "/" + std::to_string(r.total) + ")";
    }
    std::string operator()(const Sending& s) const { return "sending(" + std::to_string(s.left) + ")"; }
    std::string operator()(const Offline& o) const { return "offline(" + o.message.toStdString() + ")"; }
    std::string operator()(const SignedOut&) const { return "signedOut"; }
    std::string operator()(const Idle&) const { return "idle"; }
    std::string operator()(const Paused&) const { return "paused"; }
  };
  return std::visit(Describe{}, value);
}

}  // namespace quorvel

#pragma once
// LockedKeyring: the default collection of the throwaway GNOME keyring of
// tests/support/with-keyring, locked for the life of the object and unlocked
// again with the test password at its end.
//
// While it is locked, every write into it fails at once, as it does for a
// user who dismisses the desktop's unlock prompt: gnome-keyring asks its
// prompter (gcr-prompter, started on demand on the session bus) for the
// password, the private session has no display for it (with-keyring leaves
// DISPLAY and WAYLAND_DISPLAY out), so the prompt fails, the collection stays
// locked and libsecret answers "Cannot create an item in a locked collection".
// Reads find nothing in it. Only a process inside with-keyring may use one.

#include <string>

namespace quorvel::test {

class LockedKeyring {
 public:
  // Raises std::runtime_error when there is no keyring to lock.
  LockedKeyring();
  ~LockedKeyring();
  LockedKeyring(const LockedKeyring&) = delete;
  LockedKeyring& operator=(const LockedKeyring&) = delete;

  // Unlocks it now, as the user would by typing the password; raises std::runtime_error.
  void unlock();

 private:
  std::string collection_;
  bool locked_ = false;
};

}  // namespace quorvel::test

#pragma once
// The emulator's lock contracts, which the compiler checks. Under clang with
// -Wthread-safety (the QUORVEL_THREAD_SAFETY build), a member declared
// GUARDED_BY(m) may only be read or written while `m` is held, and a function
// marked REQUIRES(m) only be called with it held; a breach is a compile error
// there. Other compilers see plain code: every macro expands to nothing.
//
// The emulator keeps its own copy of these few lines rather than the sync
// library's: it shares no code with the library, so that a fault in one
// cannot hide the same fault in the other.
//
// libstdc++'s std::mutex carries no such attributes, so the analysis cannot
// see it taken: guarded data uses the Mutex and Lock below. Not checked:
// constructors and destructors (the object is not shared yet, or no more).

#include <mutex>

#if defined(__clang__)
#define EMULATOR_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define EMULATOR_THREAD_ATTRIBUTE(x)
#endif

#define CAPABILITY(name) EMULATOR_THREAD_ATTRIBUTE(capability(name))
#define SCOPED_CAPABILITY EMULATOR_THREAD_ATTRIBUTE(scoped_lockable)
#define GUARDED_BY(lock) EMULATOR_THREAD_ATTRIBUTE(guarded_by(lock))
#define REQUIRES(...) EMULATOR_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
#define EXCLUDES(...) EMULATOR_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
#define ACQUIRE(...) EMULATOR_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) EMULATOR_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))

namespace emulator {

// A standard mutex that the analysis knows as a lock.
class CAPABILITY("mutex") Mutex {
 public:
  Mutex() = default;
  Mutex(const Mutex&) = delete;
  Mutex& operator=(const Mutex&) = delete;

  void lock() ACQUIRE() { native_.lock(); }
  void unlock() RELEASE() { native_.unlock(); }

 private:
  std::mutex native_;
};

// Holds a mutex for its scope: `Lock hold(mutex_);`.
class SCOPED_CAPABILITY Lock {
 public:
  explicit Lock(Mutex& mutex) ACQUIRE(mutex) : mutex_(mutex) { mutex_.lock(); }
  ~Lock() RELEASE() { mutex_.unlock(); }
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

 private:
  Mutex& mutex_;
};

}  // namespace emulator

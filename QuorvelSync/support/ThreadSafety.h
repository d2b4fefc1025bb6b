#pragma once
// Lock contracts the compiler checks. Under clang with -Wthread-safety (the
// QUORVEL_THREAD_SAFETY build), a member declared GUARDED_BY(m) may only be
// read or written while `m` is held, a function marked REQUIRES(m) only be
// called with it held and one marked EXCLUDES(m) only without it; a breach is
// a compile error there. Other compilers see plain code: every macro expands
// to nothing.
//
// libstdc++'s std::mutex and std::lock_guard carry no such attributes, so the
// analysis cannot see them take or give back anything: guarded state uses the
// Mutex and Lock below instead.
//
// What the analysis does not check: constructors and destructors (the object
// is not shared yet, or no more), guarded data reached through a reference
// or pointer taken under the lock, and a recursive mutex taken again while
// held (its functions that lock carry no EXCLUDES).

#include <mutex>

#if defined(__clang__)
#define QUORVEL_THREAD_ATTRIBUTE(x) __attribute__((x))
#else
#define QUORVEL_THREAD_ATTRIBUTE(x)
#endif

// On a type: its objects are locks.
#define CAPABILITY(name) QUORVEL_THREAD_ATTRIBUTE(capability(name))
// On a type: its objects hold a lock from construction to destruction.
#define SCOPED_CAPABILITY QUORVEL_THREAD_ATTRIBUTE(scoped_lockable)
// On a member: read and written only with the lock held.
#define GUARDED_BY(lock) QUORVEL_THREAD_ATTRIBUTE(guarded_by(lock))
// On a function: the caller holds the locks.
#define REQUIRES(...) QUORVEL_THREAD_ATTRIBUTE(requires_capability(__VA_ARGS__))
// On a function: the caller must not hold the locks (the function takes them).
#define EXCLUDES(...) QUORVEL_THREAD_ATTRIBUTE(locks_excluded(__VA_ARGS__))
// On a function: it takes, gives back, or tries to take the locks.
#define ACQUIRE(...) QUORVEL_THREAD_ATTRIBUTE(acquire_capability(__VA_ARGS__))
#define RELEASE(...) QUORVEL_THREAD_ATTRIBUTE(release_capability(__VA_ARGS__))
#define TRY_ACQUIRE(...) QUORVEL_THREAD_ATTRIBUTE(try_acquire_capability(__VA_ARGS__))

namespace quorvel {

template <class Native>
class Lock;

// A standard mutex (or recursive mutex) that the analysis knows as a lock.
// It meets the standard's Lockable requirements, so std::condition_variable_any
// can wait on it directly.
template <class Native>
class CAPABILITY("mutex") BasicMutex {
 public:
  BasicMutex() = default;
  BasicMutex(const BasicMutex&) = delete;
  BasicMutex& operator=(const BasicMutex&) = delete;

  void lock() ACQUIRE() { native_.lock(); }
  void unlock() RELEASE() { native_.unlock(); }
  bool try_lock() TRY_ACQUIRE(true) { return native_.try_lock(); }

 private:
  friend class Lock<Native>;
  Native native_;
};

using Mutex = BasicMutex<std::mutex>;
using RecursiveMutex = BasicMutex<std::recursive_mutex>;

// Holds a mutex for its scope: `Lock hold(mutex_);`. It may give the mutex
// back early and take it again (unlock, lock), and it lends a standard
// unique_lock to condition variables.
template <class Native>
class SCOPED_CAPABILITY Lock {
 public:
  explicit Lock(BasicMutex<Native>& mutex) ACQUIRE(mutex) : hold_(mutex.native_) {}
  ~Lock() RELEASE() {}
  Lock(const Lock&) = delete;
  Lock& operator=(const Lock&) = delete;

  void unlock() RELEASE() { hold_.unlock(); }
  void lock() ACQUIRE() { hold_.lock(); }

  // Only for a condition variable's wait, which gives the mutex back while it
  // sleeps and takes it again before it returns: the analysis rightly treats
  // the mutex as held throughout. A wait's predicate reads guarded members,
  // so it is written `[&]() REQUIRES(mutex_) { ... }`.
  std::unique_lock<Native>& forWait() { return hold_; }

 private:
  std::unique_lock<Native> hold_;
};

}  // namespace quorvel

#pragma once
// ContentClaims: the contents being offered or uploaded by the calls of the
// engine, who holds each, and what became of it. A pass and a drop may run at
// once; each is a Call, which claims what it is about to send. A content
// another call holds is awaited instead of sent twice: its holder settles it
// (sent, already there, deleted there, refused, failed) as soon as that is
// known, and every call that awaits it hears that outcome and counts it as
// its own. A holder that lets a content go without an outcome (stopped,
// failed) leaves it to the calls that await it: each hears that it is theirs
// to send.
//
// A call holds a content without an outcome only while it sends it: what it
// holds past its sending (a pass's refusals, kept until it settles them; a
// drop's claims, kept to its end) it settles before it awaits anything. So
// every content a waiting call holds has its outcome, and no two calls ever
// wait for each other.
//
// Thread safety: a monitor. `mutex_` is held only to look at and change the
// claims, never across I/O, and never while a call's `concerns` runs (it may
// ask the state); a wait gives it back while it sleeps.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <stop_token>
#include <string>
#include <utility>
#include <vector>

#include "engine/SyncReport.h"
#include "state/Records.h"
#include "support/ThreadSafety.h"

namespace quorvel {

class ContentClaims {
 public:
  // What a call heard of a content another call held: that call's candidate
  // for it, and its outcome there, or none when that call let it go without
  // one (the content is then the hearing call's to send).
  struct Heard {
    Candidate candidate;
    std::optional<ContentOutcome> outcome;
    // Whether the call awaited it (its events were told so) rather than heard
    // of it in passing (Terms::hearsAll).
    bool awaited = true;
  };

  // How a call takes part.
  struct Terms {
    // Hears every outcome other calls settle while it runs, not only those it
    // awaits: a pass counts the contents of its folders that another call sent
    // meanwhile, those it never saw due included.
    bool hearsAll = false;
    // False for a call that sends again contents deleted in the library (a
    // drop): "deleted there" from another call is no outcome for it, and it
    // awaits the content's release to send it itself.
    bool takesDeletedThere = true;
    // Whether a content of another call is this call's concern, to await and
    // to count; every one when empty. Asked outside the lock, once per content.
    std::function<bool(const Candidate&)> concerns;
  };

  // The contents one round of a call may send, held until the claim is
  // destroyed (unless the call keeps them); it ends before its call does.
  class Claim {
   public:
    ~Claim();
    Claim(const Claim&) = delete;
    Claim& operator=(const Claim&) = delete;
    // Moved, the claim goes with it: the one left holds nothing.
    Claim(Claim&& other) noexcept;
    Claim& operator=(Claim&&) = delete;

    const std::vector<Candidate>& candidates() const { return claimed_; }
    bool empty() const { return claimed_.empty(); }
    // Their size, one file each.
    int64_t bytes() const;
    // Those of the candidates asked for that another call holds, and that this
    // call awaits (or has heard of already).
    const std::vector<Candidate>& elsewhere() const { return elsewhere_; }
    // What its call settled of its contents so far, by digest.
    std::map<std::string, ContentOutcome> outcomes() const;

   private:
    friend class ContentClaims;
    Claim(ContentClaims& claims, int64_t id, std::vector<Candidate> claimed, std::vector<Candidate> elsewhere)
        : claims_(claims), id_(id), claimed_(std::move(claimed)), elsewhere_(std::move(elsewhere)) {}

    ContentClaims& claims_;
    int64_t id_;
    std::vector<Candidate> claimed_;
    std::vector<Candidate> elsewhere_;
  };

  // One call of the engine (a pass, a drop), from its start to its end:
  // what it holds is let go when it is destroyed, and it hears no more.
  class Call {
   public:
    Call(ContentClaims& claims, Terms terms);
    ~Call();
    Call(const Call&) = delete;
    Call& operator=(const Call&) = delete;

    // Claims those of `candidates` no call holds, each content once; those
    // another call holds are awaited when they concern this call (and heard
    // of at once when that call settled them already). Raises what
    // `concerns` raises.
    Claim claim(std::vector<Candidate> candidates);
    // Keeps those of `digests` this call holds past the end of their claims,
    // until the call ends.
    void keep(const std::vector<std::string>& digests);
    // Awaits every content another call holds now without an outcome, when
    // it concerns this call; returns those newly awaited.
    std::vector<Candidate> awaitHeld();
    // What this call heard since it last asked, each content once, among
    // them those that concern it of what it heard in passing (hearsAll);
    // waits while it heard nothing of concern and still awaits something.
    // Empty once nothing is awaited and nothing is left to hear. Raises
    // Cancelled when `stop` is requested, and what `concerns` raises.
    std::vector<Heard> hear(const std::stop_token& stop);

   private:
    // Stops awaiting those of `candidates` that do not concern this call;
    // returns the others.
    std::vector<Candidate> sortOut(std::vector<Candidate> candidates);

    ContentClaims& claims_;
    const std::function<bool(const Candidate&)> concerns_;
    const int64_t id_;
  };

  ContentClaims() = default;
  ContentClaims(const ContentClaims&) = delete;
  ContentClaims& operator=(const ContentClaims&) = delete;

  // Records what became of `sha256` in the hands of the call that holds it,
  // for every call that awaits it; returns the candidate it was claimed
  // with, none when no call holds it.
  std::optional<Candidate> settle(const std::string& sha256, const ContentOutcome& outcome) EXCLUDES(mutex_);

 private:
  // One content in flight.
  struct Held {
    int64_t call;   // the call that holds it
    int64_t claim;  // the claim it ends with; 0 once its call keeps it
    Candidate candidate;
    std::optional<ContentOutcome> outcome;
  };
  // One call's part in the claims.
  struct Listener {
    bool hearsAll = false;
    bool takesDeletedThere = true;
    std::set<std::string> awaited;               // held by another call, outcome not heard yet
    std::set<std::string> ignored;               // held by another call, of no concern to this one
    std::map<std::string, Heard> heard;          // heard since the call last asked
    std::set<std::string> told;                  // outcomes the call took already: counted once
  };

  // A call begins (its id), and ends: what it still holds is let go.
  int64_t open(const Terms& terms) EXCLUDES(mutex_);
  void close(int64_t call) EXCLUDES(mutex_);
  // Gives back those of `claimed` that `claim` still holds (not those its call keeps).
  void release(int64_t claim, const std::vector<Candidate>& claimed) EXCLUDES(mutex_);
  // Tells the calls that await `held` that its holder let it go.
  void letGo(const std::string& sha256, const Held& held) REQUIRES(mutex_);
  // Whether `listener` takes `outcome` as what became of a content.
  static bool takes(const Listener& listener, const std::optional<ContentOutcome>& outcome);

  Mutex mutex_;
  std::condition_variable_any heardOf_;                // something was heard, or a call stopped awaiting
  std::map<std::string, Held> held_ GUARDED_BY(mutex_);   // by digest
  std::map<int64_t, Listener> calls_ GUARDED_BY(mutex_);  // by call
  int64_t lastId_ GUARDED_BY(mutex_) = 0;                 // names calls and claims apart
};

}  // namespace quorvel

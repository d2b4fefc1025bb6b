#pragma once
// StopLink: a stop source of an object's own that also stops when its
// caller's token does — for an object that must stop its own threads when it
// is destroyed, and whenever the work it belongs to is cancelled.

#include <stop_token>

namespace quorvel {

class StopLink {
 public:
  explicit StopLink(const std::stop_token& parent) : forward_(parent, Forward{&own_}) {}
  StopLink(const StopLink&) = delete;
  StopLink& operator=(const StopLink&) = delete;

  std::stop_token token() const { return own_.get_token(); }
  void requestStop() { own_.request_stop(); }

 private:
  struct Forward {
    std::stop_source* own;
    void operator()() const { own->request_stop(); }
  };
  std::stop_source own_;
  std::stop_callback<Forward> forward_;
};

}  // namespace quorvel

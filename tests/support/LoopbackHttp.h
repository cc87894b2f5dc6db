#pragma once
// A small HTTP/1.1 server on 127.0.0.1 for the tests of the disc lookup: it
// answers each GET from a handler, one connection at a time, and notes every
// request it got (path, User-Agent, when).
#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace velm::test {

struct HttpReply {
  HttpReply() = default;
  HttpReply(int s, std::string b, std::vector<std::string> h = {})
      : status(s), body(std::move(b)), headers(std::move(h)) {}
  static HttpReply Never() {
    HttpReply r;
    r.never = true;
    return r;
  }
  int status = 200;
  std::string body;
  std::vector<std::string> headers;  // "Retry-After: 3"
  bool never = false;                // hold the connection and never answer
};

struct SeenRequest {
  std::string target;  // path and query
  std::string userAgent;
  std::chrono::steady_clock::time_point at;
};

class LoopbackHttp {
 public:
  explicit LoopbackHttp(std::function<HttpReply(const std::string& target)> handler);
  ~LoopbackHttp();
  LoopbackHttp(const LoopbackHttp&) = delete;
  LoopbackHttp& operator=(const LoopbackHttp&) = delete;

  // "http://127.0.0.1:PORT"
  std::string Url() const;
  std::vector<SeenRequest> Requests() const;
  // The shortest time between two requests that arrived, in seconds; a
  // large number with fewer than two.
  double ShortestGap() const;
  void Stop();

 private:
  void Serve();
  void Answer(int fd);

  std::function<HttpReply(const std::string&)> handler_;
  int listener_ = -1;
  int port_ = 0;
  std::atomic<bool> stopping_{false};
  mutable std::mutex mutex_;
  std::vector<SeenRequest> seen_;
  std::thread thread_;
};

}  // namespace velm::test

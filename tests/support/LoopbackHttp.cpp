/*
 * Serves HTTP replies from one background thread. The constructor opens the listening socket and
 * starts Serve, which accepts a connection, hands it to Answer and closes it before it takes the
 * next. Answer parses the request, records it in seen_ under mutex_ and sends what the handler
 * returns. The thread waits in polls of at most 50 ms, so that it notices stopping_, which Stop
 * sets before joining it.
 */
#include "support/LoopbackHttp.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cctype>
#include <stdexcept>

namespace velm::test {
namespace {

std::string StatusText(int status) {
  switch (status) {
    case 200:
      return "OK";
    case 404:
      return "Not Found";
    case 503:
      return "Service Unavailable";
    default:
      return "Status";
  }
}

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

LoopbackHttp::LoopbackHttp(std::function<HttpReply(const std::string&)> handler)
    : handler_(std::move(handler)) {
  listener_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (listener_ < 0) throw std::runtime_error("socket");
  int one = 1;
  ::setsockopt(listener_, SOL_SOCKET, SO_REUSEADDR, &one, sizeof one);
  sockaddr_in addr{};
  addr.sin_family = AF_INET;
  addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // Port 0 lets the kernel pick a free port; getsockname reads it back below, for Url.
  addr.sin_port = 0;
  if (::bind(listener_, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
      ::listen(listener_, 8) != 0)
    throw std::runtime_error("bind");
  socklen_t len = sizeof addr;
  ::getsockname(listener_, reinterpret_cast<sockaddr*>(&addr), &len);
  port_ = ntohs(addr.sin_port);
  // Started last: the socket already listens and port_ is set, so a client can connect as soon as
  // the constructor returns.
  thread_ = std::thread([this] { Serve(); });
}

LoopbackHttp::~LoopbackHttp() {
  Stop();
}

void LoopbackHttp::Stop() {
  // Only the first call gets past the exchange, so the destructor may follow an explicit Stop. The
  // join precedes the close because Serve uses listener_ until it ends.
  if (stopping_.exchange(true)) return;
  if (thread_.joinable()) thread_.join();
  if (listener_ >= 0) ::close(listener_);
  listener_ = -1;
}

std::string LoopbackHttp::Url() const {
  return "http://127.0.0.1:" + std::to_string(port_);
}

std::vector<SeenRequest> LoopbackHttp::Requests() const {
  std::lock_guard<std::mutex> lock(mutex_);
  return seen_;
}

double LoopbackHttp::ShortestGap() const {
  auto seen = Requests();
  double shortest = 1e9;
  // Arrivals at 0, 1.0 and 1.4 s give 0.4; with fewer than two the loop doesn't run and 1e9
  // remains.
  for (std::size_t i = 1; i < seen.size(); ++i)
    shortest =
        std::min(shortest, std::chrono::duration<double>(seen[i].at - seen[i - 1].at).count());
  return shortest;
}

void LoopbackHttp::Serve() {
  while (!stopping_) {
    pollfd p{listener_, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    int fd = ::accept4(listener_, nullptr, nullptr, SOCK_CLOEXEC);
    if (fd < 0) continue;
    Answer(fd);
    ::close(fd);
  }
}

void LoopbackHttp::Answer(int fd) {
  std::string request;
  char buffer[4096];
  // The header may come in pieces, so reading goes on until its blank line; a body is not waited
  // for.
  while (request.find("\r\n\r\n") == std::string::npos && !stopping_) {
    pollfd p{fd, POLLIN, 0};
    if (::poll(&p, 1, 50) <= 0) continue;
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) return;
    request.append(buffer, static_cast<std::size_t>(n));
  }
  SeenRequest seen;
  seen.at = std::chrono::steady_clock::now();
  const std::size_t sp1 = request.find(' ');
  const std::size_t sp2 = request.find(' ', sp1 + 1);
  if (sp1 == std::string::npos || sp2 == std::string::npos) return;
  seen.target = request.substr(sp1 + 1, sp2 - sp1 - 1);
  const std::string lower = Lower(request);
  if (std::size_t ua = lower.find("\r\nuser-agent:"); ua != std::string::npos) {
    // 13 is the length of "\r\nuser-agent:". Lowering keeps every byte's position, so an offset
    // found in `lower` also fits `request`, whose original case is kept.
    std::size_t start = ua + 13;
    while (start < request.size() && request[start] == ' ') ++start;
    seen.userAgent = request.substr(start, request.find("\r\n", start) - start);
  }
  {
    // The lock ends with this block, before the handler runs, so a handler may call Requests() and
    // finds its own request there.
    std::lock_guard<std::mutex> lock(mutex_);
    seen_.push_back(seen);
  }
  HttpReply reply = handler_(seen.target);
  if (reply.never) {
    // Holds the connection open until the client leaves or the server stops.
    while (!stopping_) {
      pollfd p{fd, POLLIN, 0};
      if (::poll(&p, 1, 50) > 0 && ::read(fd, buffer, sizeof buffer) <= 0) return;
    }
    return;
  }
  std::string out = "HTTP/1.1 " + std::to_string(reply.status) + " " + StatusText(reply.status) +
                    "\r\nContent-Type: application/json; charset=utf-8\r\nContent-Length: " +
                    std::to_string(reply.body.size()) + "\r\nConnection: close\r\n";
  for (const std::string& h : reply.headers) out += h + "\r\n";
  out += "\r\n" + reply.body;
  std::size_t sent = 0;
  while (sent < out.size()) {
    // MSG_NOSIGNAL turns a client that has left into an error return; otherwise SIGPIPE could end
    // the test process. A send may take only part of the bytes, hence the loop.
    ssize_t n = ::send(fd, out.data() + sent, out.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += static_cast<std::size_t>(n);
  }
}

}  // namespace velm::test

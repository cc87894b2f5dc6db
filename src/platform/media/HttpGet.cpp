/*
 * Performs one blocking GET by driving a libcurl easy handle through a multi handle, which lets
 * the wait be cut into short slices with the caller's stop function asked in between. While
 * curl_multi_perform runs, TakeHeader and TakeBody fill the answer through a shared Transfer.
 * HttpGet then reports either an HTTP status or a failure text, and clears the body when the
 * transfer failed or was stopped.
 */
#include "platform/media/HttpGet.h"

#include <curl/curl.h>

#include <cctype>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <new>

namespace velm {
namespace {

// 8 * 1,048,576 = 8,388,608 bytes.
constexpr std::size_t kMostBody = 8u << 20;

void InitialiseLibcurl() {
  static std::once_flag once;
  std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// What both callbacks reach through their user pointer. `answer` points at HttpGet's local
// variable, and `tooLong` tells this code's own refusal from other write errors.
struct Transfer {
  HttpAnswer* answer;
  bool tooLong = false;
};

std::size_t TakeBody(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // Checked before appending, so the body never grows past the limit. Returning 0 for a chunk that
  // holds data makes libcurl end the transfer with CURLE_WRITE_ERROR.
  if (t->answer->body.size() + n > kMostBody) {
    t->tooLong = true;
    return 0;
  }
  t->answer->body.append(data, n);
  return n;
}

std::size_t TakeHeader(char* data, std::size_t size, std::size_t count, void* user) {
  auto* t = static_cast<Transfer*>(user);
  const std::size_t n = size * count;
  // libcurl's header data has no terminating NUL; the copy gives strtol one to stop at.
  std::string line(data, n);
  // A new answer (after a redirect or a 100) starts its headers afresh.
  if (line.rfind("HTTP/", 0) == 0) {
    t->answer->retryAfter = -1;
    t->answer->body.clear();
  }
  static const std::string kName = "retry-after:";
  if (line.size() > kName.size()) {
    bool same = true;
    for (std::size_t i = 0; i < kName.size() && same; ++i)
      same = std::tolower(static_cast<unsigned char>(line[i])) == kName[i];
    if (same) {
      std::size_t p = kName.size();
      while (p < line.size() && (line[p] == ' ' || line[p] == '\t')) ++p;
      // Retry-After may also be a date; that form is passed over and leaves -1.
      if (p < line.size() && std::isdigit(static_cast<unsigned char>(line[p]))) {
        long v = std::strtol(line.c_str() + p, nullptr, 10);
        // Capped at a day before narrowing to int: 100000 becomes 86400, and so does a number too
        // large for long.
        t->answer->retryAfter = v > 86400 ? 86400 : static_cast<int>(v);
      }
    }
  }
  // Any other count would make libcurl abort the transfer.
  return n;
}

struct EasyFree {
  void operator()(CURL* c) const { curl_easy_cleanup(c); }
};
struct MultiFree {
  void operator()(CURLM* m) const { curl_multi_cleanup(m); }
};

}  // namespace

HttpAnswer HttpGet(const HttpRequest& request) {
  InitialiseLibcurl();
  HttpAnswer answer;
  Transfer transfer{&answer};
  std::unique_ptr<CURL, EasyFree> easy(curl_easy_init());
  std::unique_ptr<CURLM, MultiFree> multi(curl_multi_init());
  if (!easy || !multi) {
    answer.failure = "out of memory";
    return answer;
  }
  CURL* c = easy.get();
  curl_easy_setopt(c, CURLOPT_URL, request.url.c_str());
  curl_easy_setopt(c, CURLOPT_USERAGENT, request.userAgent.c_str());
  curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
  // Redirects are held to the same two protocols as the first address.
  curl_easy_setopt(c, CURLOPT_REDIR_PROTOCOLS_STR, "http,https");
  curl_easy_setopt(c, CURLOPT_FOLLOWLOCATION, 1L);
  curl_easy_setopt(c, CURLOPT_MAXREDIRS, 3L);
  // Keeps libcurl from using signals for its timeouts, which would disturb a program with several
  // threads.
  curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
  curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, request.connectSeconds);
  curl_easy_setopt(c, CURLOPT_TIMEOUT, request.answerSeconds);
  // HTTPS checks the server against the system's certificates (libcurl's
  // default store), always.
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
  curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
  curl_easy_setopt(c, CURLOPT_ACCEPT_ENCODING, "");
  curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, TakeBody);
  curl_easy_setopt(c, CURLOPT_WRITEDATA, &transfer);
  curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, TakeHeader);
  curl_easy_setopt(c, CURLOPT_HEADERDATA, &transfer);
  curl_multi_add_handle(multi.get(), c);

  int running = 1;
  while (running) {
    if (curl_multi_perform(multi.get(), &running) != CURLM_OK) break;
    // Leaves before the stop function is asked, so a finished transfer is not reported as stopped.
    if (!running) break;
    if (request.stop && request.stop()) {
      answer.stopped = true;
      answer.failure = "stopped";
      curl_multi_remove_handle(multi.get(), c);
      answer.body.clear();
      return answer;
    }
    // Wakes on network activity or after 100 ms, whichever comes first; this sets how soon a stop
    // is noticed.
    curl_multi_poll(multi.get(), nullptr, 0, 100, nullptr);
  }
  CURLcode code = CURLE_OK;
  int left = 0;
  while (CURLMsg* m = curl_multi_info_read(multi.get(), &left)) {
    // The result is copied out because the message is no longer valid once the handle is removed.
    if (m->msg == CURLMSG_DONE) code = m->data.result;
  }
  curl_multi_remove_handle(multi.get(), c);
  if (code != CURLE_OK) {
    answer.body.clear();
    switch (code) {
      case CURLE_OPERATION_TIMEDOUT:
        answer.failure = "no answer in time";
        break;
      case CURLE_COULDNT_RESOLVE_HOST:
      case CURLE_COULDNT_RESOLVE_PROXY:
        answer.failure = "the server's name cannot be resolved";
        break;
      case CURLE_COULDNT_CONNECT:
        answer.failure = "the server cannot be reached";
        break;
      case CURLE_WRITE_ERROR:
        answer.failure = transfer.tooLong ? "the answer is too long" : "the answer cannot be read";
        break;
      default:
        answer.failure = curl_easy_strerror(code);
    }
    return answer;
  }
  // libcurl writes a long through this pointer, so the int field cannot be passed directly. A
  // status such as 404 is an answer, not a failure, and keeps its body.
  long status = 0;
  curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &status);
  answer.status = static_cast<int>(status);
  return answer;
}

std::string UrlEncode(const std::string& text) {
  // libcurl's escape keeps the unreserved characters and writes every other
  // byte as %XX; it needs no handle.
  std::unique_ptr<char, decltype(&curl_free)> escaped(
      curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size())), &curl_free);
  // A null result means the escaped text could not be allocated.
  if (!escaped) throw std::bad_alloc();
  return std::string(escaped.get());
}

}  // namespace velm

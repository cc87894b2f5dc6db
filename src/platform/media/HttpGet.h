#pragma once
// One HTTP(S) GET with libcurl: time limits on the connection and on the
// answer, the system's certificates for HTTPS, and a way to stop the wait.
// Nothing of libcurl is seen above this file.
#include <functional>
#include <string>

namespace velm {

struct HttpRequest {
  std::string url;
  std::string userAgent;
  long connectSeconds = 5;  // to reach the server
  long answerSeconds = 10;  // for the whole answer, the connection included
  // Asked about ten times a second while waiting; true stops the request.
  std::function<bool()> stop;
};

struct HttpAnswer {
  int status = 0;        // the HTTP status; 0 when no answer came
  std::string body;      // at most a few megabytes
  int retryAfter = -1;   // the Retry-After header in seconds, -1 without one
  bool stopped = false;  // the stop function ended the wait
  std::string failure;   // no answer: why ("timed out", "could not connect", ...)
};

HttpAnswer HttpGet(const HttpRequest& request);

// A text as a URL's query value, percent-encoded.
std::string UrlEncode(const std::string& text);

}  // namespace velm

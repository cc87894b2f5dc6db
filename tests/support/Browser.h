#pragma once
// Headless Chromium, driven through its DevTools protocol over a pipe (no
// port is opened): one browser process with a fresh profile, tabs in it,
// and every event the browser sent kept for the test to look at.
#include <sys/types.h>

#include <chrono>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace velm::test {

using Json = nlohmann::json;

class Browser {
 public:
  // Starts chromium; Started() tells whether it answered.
  Browser();
  ~Browser();
  Browser(const Browser&) = delete;
  Browser& operator=(const Browser&) = delete;

  bool Started() const { return started_; }
  // Sends a command (to a tab when `session` is given) and waits for its
  // answer; throws std::runtime_error on an error answer or after 30 s.
  Json Call(const std::string& method, const Json& params = Json::object(),
            const std::string& session = "");
  // The events received so far, in order.
  const std::vector<Json>& Events() const { return events_; }
  // Reads what has arrived without waiting for anything in particular.
  void Drain(std::chrono::milliseconds wait);

 private:
  bool ReadMessage(std::chrono::steady_clock::time_point until, Json& message);

  TempDir profile_;
  pid_t pid_ = -1;
  int toBrowser_ = -1;
  int fromBrowser_ = -1;
  int nextId_ = 1;
  bool started_ = false;
  std::string pending_;
  std::vector<Json> events_;
};

// A tab with its own session: page, runtime and network events on.
class Tab {
 public:
  Tab(Browser& browser, int width, int height, bool mobile = false);
  ~Tab();

  Json Call(const std::string& method, const Json& params = Json::object());
  // Opens the address and waits until the page's load event.
  void Open(const std::string& url);
  // The value of a JavaScript expression (promises awaited); throws on an
  // exception in the page.
  Json Eval(const std::string& expression);
  // Waits until the expression is true; false after the time limit.
  bool WaitFor(const std::string& expression,
               std::chrono::milliseconds limit = std::chrono::seconds(10));
  // Types the text as key presses into whatever has the focus.
  void Type(const std::string& text);
  // Presses one named key ("Enter", "Tab", "/").
  void Press(const std::string& key);
  // The events of this tab's session with this method.
  std::vector<Json> EventsNamed(const std::string& method);
  // The page printed as a PDF, its bytes.
  std::string PrintToPdf();
  // A screenshot as PNG bytes.
  std::string Screenshot();

 private:
  Browser& browser_;
  std::string target_;
  std::string session_;
};

std::string DecodeBase64(const std::string& text);

// A file:// address for a host path.
std::string FileUrl(const std::string& path);

}  // namespace velm::test

/*
 * Runs Chromium as a child process and turns test steps into DevTools commands. Each command
 * passes through Browser::Call, which writes one JSON message ended by a NUL byte and reads until
 * the answer with the same id arrives, storing events it meets in events_. Tab adds its session id
 * to those calls, so tabs share the browser's one pipe and one event list. A Tab holds a reference
 * to its Browser and uses it even in its destructor, so the Browser must outlive it.
 */
#include "support/Browser.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cctype>
#include <cerrno>
#include <stdexcept>
#include <thread>

namespace velm::test {

namespace {

using Clock = std::chrono::steady_clock;

// Writes all of the bytes, or throws.
void WriteAllTo(int fd, const std::string& bytes) {
  // A pipe may take only part of a long command, so done tracks what has gone out and the rest is
  // offered again.
  std::size_t done = 0;
  while (done < bytes.size()) {
    ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) throw std::runtime_error("the browser's pipe is closed");
    done += static_cast<std::size_t>(n);
  }
}

}  // namespace

// A failure here doesn't throw but leaves started_ false. If the pipes can't be made, pid_ and
// both descriptors stay -1 and the destructor skips them.
Browser::Browser() {
  int in[2], out[2];
  if (::pipe2(in, O_CLOEXEC) != 0 || ::pipe2(out, O_CLOEXEC) != 0) return;
  std::vector<std::string> args = {"chromium",
                                   "--headless",
                                   "--disable-gpu",
                                   "--no-first-run",
                                   "--disable-background-networking",
                                   "--disable-component-update",
                                   "--disable-sync",
                                   "--remote-debugging-pipe",
                                   "--user-data-dir=" + profile_.Path(),
                                   "about:blank"};
  // The sandbox needs user namespaces that root is refused; as root only.
  if (::geteuid() == 0) args.insert(args.begin() + 1, "--no-sandbox");
  // argv points into the strings of args, so args must not change from here on. The list is built
  // before the fork, which leaves the child little to do before exec.
  std::vector<char*> argv;
  for (auto& a : args) argv.push_back(a.data());
  argv.push_back(nullptr);
  pid_ = ::fork();
  // The two pipe ends are first copied to descriptors of 10 or above, since one of them may
  // already sit on 3 or 4 and be overwritten by the first dup2. Descriptors made by dup2 don't
  // carry close-on-exec, so 3 and 4 stay open in the browser.
  if (pid_ == 0) {
    ::setpgid(0, 0);  // its helper processes end with it
    // The protocol's pipe: the browser reads commands on 3, writes on 4.
    int r = ::fcntl(in[0], F_DUPFD, 10), w = ::fcntl(out[1], F_DUPFD, 10);
    ::dup2(r, 3);
    ::dup2(w, 4);
    int null = ::open("/dev/null", O_RDWR);
    ::dup2(null, 0);
    ::dup2(null, 1);
    ::dup2(null, 2);
    ::execvp("chromium", argv.data());
    ::_exit(127);
  }
  ::close(in[0]);
  ::close(out[1]);
  // The parent has just closed its copies of the child's ends. Without that, reading would not
  // report end of file once the browser is gone, and a call would wait out its full time.
  toBrowser_ = in[1];
  fromBrowser_ = out[0];
  if (pid_ < 0) return;
  try {
    // Any answer proves that the browser runs and speaks the protocol; an exception from the call
    // is turned into started_ == false.
    Call("Browser.getVersion");
    started_ = true;
  } catch (const std::exception&) {
    started_ = false;
  }
}

// Shuts down in steps: a polite close command, then closed pipes, then up to 10 seconds for the
// child to end, then SIGKILL. The negative pid addresses the process group that the child made for
// itself.
Browser::~Browser() {
  if (started_) {
    try {
      Call("Browser.close");
    } catch (const std::exception&) {
    }
  }
  if (toBrowser_ >= 0) ::close(toBrowser_);
  if (fromBrowser_ >= 0) ::close(fromBrowser_);
  if (pid_ > 0) {
    const auto until = Clock::now() + std::chrono::seconds(10);
    int status = 0;
    while (::waitpid(pid_, &status, WNOHANG) == 0) {
      if (Clock::now() > until) {
        ::kill(-pid_, SIGKILL);
        ::waitpid(pid_, &status, 0);
        break;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));  // polling the child's end
    }
    // Helpers of the browser that outlived it.
    ::kill(-pid_, SIGKILL);
  }
}

// Gives the next whole message, or false on timeout, end of file or a read error, with message
// left untouched.
bool Browser::ReadMessage(Clock::time_point until, Json& message) {
  for (;;) {
    // Buffered messages come first, before the deadline is looked at, so they are handed out even
    // when no time is left. With {"id":1}, a NUL and {"me in pending_, end is 8: the first 8 bytes
    // are parsed, 9 are erased, and {"me waits for its remainder.
    if (auto end = pending_.find('\0'); end != std::string::npos) {
      message = Json::parse(pending_.substr(0, end));
      pending_.erase(0, end + 1);
      return true;
    }
    const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(until - Clock::now());
    if (left.count() <= 0) return false;
    pollfd p{fromBrowser_, POLLIN, 0};
    int ready = ::poll(&p, 1, static_cast<int>(left.count()));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0) return false;
    char buffer[1 << 16];
    ssize_t n = ::read(fromBrowser_, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
}

Json Browser::Call(const std::string& method, const Json& params, const std::string& session) {
  const int id = nextId_++;
  Json command = {{"id", id}, {"method", method}, {"params", params}};
  if (!session.empty()) command["sessionId"] = session;
  WriteAllTo(toBrowser_, command.dump() + std::string(1, '\0'));
  // One deadline covers the whole call, so a steady stream of events can't extend it.
  const auto until = Clock::now() + std::chrono::seconds(30);
  Json message;
  while (ReadMessage(until, message)) {
    // Messages with a method are events and are kept for Events() and EventsNamed.
    if (message.contains("method")) {
      events_.push_back(std::move(message));
      continue;
    }
    // Ids aren't reused, so a late answer to a call that had already timed out is recognised and
    // dropped here.
    if (!message.contains("id") || message["id"] != id) continue;
    if (message.contains("error"))
      throw std::runtime_error(method + ": " + message["error"].dump());
    return message.value("result", Json::object());
  }
  throw std::runtime_error(method + ": no answer from the browser");
}

void Browser::Drain(std::chrono::milliseconds wait) {
  Json message;
  const auto until = Clock::now() + wait;
  while (ReadMessage(until, message))
    if (message.contains("method")) events_.push_back(std::move(message));
}

// The order matters: attaching needs target_, and Tab::Call needs session_. With flatten, the
// tab's traffic travels on the browser's own pipe, marked by sessionId.
Tab::Tab(Browser& browser, int width, int height, bool mobile) : browser_(browser) {
  target_ = browser_.Call("Target.createTarget", {{"url", "about:blank"}})["targetId"];
  session_ = browser_.Call("Target.attachToTarget",
                           {{"targetId", target_}, {"flatten", true}})["sessionId"];
  for (const char* domain : {"Page.enable", "Runtime.enable", "Network.enable", "Log.enable"})
    Call(domain);
  Call("Emulation.setDeviceMetricsOverride",
       {{"width", width}, {"height", height}, {"deviceScaleFactor", 1}, {"mobile", mobile}});
}

Tab::~Tab() {
  try {
    browser_.Call("Target.closeTarget", {{"targetId", target_}});
  } catch (const std::exception&) {
  }
}

Json Tab::Call(const std::string& method, const Json& params) {
  return browser_.Call(method, params, session_);
}

void Tab::Open(const std::string& url) {
  // From a blank page, so that an address differing only in its fragment
  // loads the page afresh.
  Call("Page.navigate", {{"url", "about:blank"}});
  WaitFor("location.href === 'about:blank' && document.readyState === 'complete'");
  Call("Page.navigate", {{"url", url}});
  // Dumping the address as JSON yields a quoted, escaped JavaScript string. The comparison is
  // exact, so the address must be in the form the browser reports: one lacking the slash after its
  // host would run into the 30 second limit and throw.
  if (!WaitFor("location.href === " + Json(url).dump() + " && document.readyState === 'complete'",
               std::chrono::seconds(30)))
    throw std::runtime_error("the page did not load: " + url);
}

Json Tab::Eval(const std::string& expression) {
  Json r = Call("Runtime.evaluate", {{"expression", expression},
                                     {"returnByValue", true},
                                     {"awaitPromise", true},
                                     {"userGesture", true}});
  if (r.contains("exceptionDetails"))
    throw std::runtime_error("in the page: " + r["exceptionDetails"].dump());
  // An expression that yields undefined has no value in the answer and comes back as JSON null.
  return r["result"].value("value", Json());
}

bool Tab::WaitFor(const std::string& expression, std::chrono::milliseconds limit) {
  const auto until = Clock::now() + limit;
  for (;;) {
    Json v;
    try {
      // The double negation turns any truthy result, such as an element or a non-empty string,
      // into the true tested below. The expression is tried at least once, even with a limit of
      // zero.
      v = Eval("!!(" + expression + ")");
    } catch (const std::runtime_error&) {
      v = false;  // a page between two documents
    }
    if (v == true) return true;
    if (Clock::now() > until) return false;
    browser_.Drain(std::chrono::milliseconds(10));  // the page's next turn
  }
}

void Tab::Type(const std::string& text) {
  std::size_t i = 0;
  while (i < text.size()) {
    std::size_t n = 1;
    // The first byte of a UTF-8 character tells its length: é is C3 A9, and C3 gives n = 2, so
    // both bytes go out as one key press. A split character would be invalid UTF-8, which the JSON
    // dump rejects with an exception.
    auto b = static_cast<unsigned char>(text[i]);
    if (b >= 0xF0)
      n = 4;
    else if (b >= 0xE0)
      n = 3;
    else if (b >= 0xC0)
      n = 2;
    const std::string ch = text.substr(i, n);
    i += n;
    Call("Input.dispatchKeyEvent",
         {{"type", "keyDown"}, {"key", ch}, {"text", ch}, {"unmodifiedText", ch}});
    Call("Input.dispatchKeyEvent", {{"type", "keyUp"}, {"key", ch}});
  }
}

void Tab::Press(const std::string& key) {
  struct Named {
    const char* key;
    const char* code;
    int virtualKey;
    const char* text;
  };
  static const Named kKeys[] = {{"Enter", "Enter", 13, "\r"},      {"Tab", "Tab", 9, ""},
                                {"Backspace", "Backspace", 8, ""}, {"Escape", "Escape", 27, ""},
                                {"/", "Slash", 191, "/"},          {" ", "Space", 32, " "}};
  for (const Named& k : kKeys) {
    if (key != k.key) continue;
    // Keys that produce text are sent as keyDown with that text, the others as rawKeyDown without
    // it. Enter carries "\r", while Tab and Escape carry nothing.
    Json down = {{"type", *k.text ? "keyDown" : "rawKeyDown"},
                 {"key", k.key},
                 {"code", k.code},
                 {"windowsVirtualKeyCode", k.virtualKey}};
    if (*k.text) down["text"] = k.text;
    Call("Input.dispatchKeyEvent", down);
    Call("Input.dispatchKeyEvent", {{"type", "keyUp"},
                                    {"key", k.key},
                                    {"code", k.code},
                                    {"windowsVirtualKeyCode", k.virtualKey}});
    return;
  }
  throw std::runtime_error("no such key: " + key);
}

std::vector<Json> Tab::EventsNamed(const std::string& method) {
  browser_.Drain(std::chrono::milliseconds(0));
  std::vector<Json> out;
  // Reading e["method"] on a const object requires the key to exist, which holds because only
  // messages with a method enter events_. The matches are copied, so later calls that grow events_
  // don't disturb them.
  for (const Json& e : browser_.Events())
    if (e.value("sessionId", "") == session_ && e["method"] == method) out.push_back(e);
  return out;
}

std::string Tab::PrintToPdf() {
  return DecodeBase64(Call("Page.printToPDF", {{"printBackground", false}})["data"]);
}

std::string Tab::Screenshot() {
  return DecodeBase64(Call("Page.captureScreenshot", {{"format", "png"}})["data"]);
}

std::string DecodeBase64(const std::string& text) {
  std::string out;
  std::uint32_t bits = 0;
  int count = 0;
  // Characters outside the alphabet, including = padding and line breaks, are skipped. For "TQ==",
  // T is 19 and Q is 16, so bits is 19 * 64 + 16 = 1232 with count 12; shifting by 4 gives 77,
  // "M", and the 4 bits left over are dropped.
  for (char c : text) {
    int v;
    if (c >= 'A' && c <= 'Z')
      v = c - 'A';
    else if (c >= 'a' && c <= 'z')
      v = c - 'a' + 26;
    else if (c >= '0' && c <= '9')
      v = c - '0' + 52;
    else if (c == '+')
      v = 62;
    else if (c == '/')
      v = 63;
    else
      continue;
    bits = (bits << 6) | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      out += static_cast<char>((bits >> count) & 0xFF);
    }
  }
  return out;
}

std::string FileUrl(const std::string& path) {
  static const char kHex[] = "0123456789ABCDEF";
  std::string url = "file://";
  // Works byte by byte, unsigned so that c >> 4 stays within kHex: a space, 0x20, becomes %20, and
  // é becomes %C3%A9. The path should be absolute, as its leading slash follows the two of the
  // prefix.
  for (unsigned char c : path) {
    if (std::isalnum(c) || c == '/' || c == '-' || c == '_' || c == '.' || c == '~') {
      url += static_cast<char>(c);
    } else {
      url += '%';
      url += kHex[c >> 4];
      url += kHex[c & 15];
    }
  }
  return url;
}

}  // namespace velm::test

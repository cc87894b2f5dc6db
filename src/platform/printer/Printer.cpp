#include "platform/printer/Printer.h"

#include <cups/cups.h>
#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string_view>

#include "platform/pc/Cp437.h"
#include "platform/dos/Descriptors.h"
#include "platform/dos/DosInternal.h"
#include "platform/pc/Errors.h"

namespace velm {

namespace {

constexpr const char* kJobTitle = "VELM listing";

std::string PrinterTarget() {
  const char* env = std::getenv("VELM_PRINTER");
  return env == nullptr ? std::string() : std::string(env);
}

bool IsDevicePath(const std::string& target) {
  return !target.empty() && target[0] == '/';
}

// --- writing without being killed by a reader that went away -----------------

// Holds SIGPIPE back while a listing is written, so a pipe or socket whose
// reader has gone becomes a write error instead of the end of the program.
class SigPipeHeld {
 public:
  SigPipeHeld() {
    sigset_t pipeOnly;
    sigemptyset(&pipeOnly);
    sigaddset(&pipeOnly, SIGPIPE);
    pthread_sigmask(SIG_BLOCK, &pipeOnly, &old_);
  }
  ~SigPipeHeld() {
    sigset_t pending;
    sigpending(&pending);
    if (sigismember(&pending, SIGPIPE) == 1 && sigismember(&old_, SIGPIPE) == 0) {
      sigset_t pipeOnly;
      sigemptyset(&pipeOnly);
      sigaddset(&pipeOnly, SIGPIPE);
      timespec none{0, 0};
      sigtimedwait(&pipeOnly, nullptr, &none);
    }
    pthread_sigmask(SIG_SETMASK, &old_, nullptr);
  }
  SigPipeHeld(const SigPipeHeld&) = delete;
  SigPipeHeld& operator=(const SigPipeHeld&) = delete;

 private:
  sigset_t old_;
};

// A file that the first listing may make: it is not there, its directory is,
// and it is no device. A device (anything under /dev) is never made up as an
// empty file.
bool MayCreate(const std::string& path) {
  if (path.rfind("/dev/", 0) == 0) return false;
  std::size_t slash = path.rfind('/');
  std::string dir = slash == 0 ? "/" : path.substr(0, slash);
  struct stat st {};
  if (slash + 1 >= path.size() || ::stat(dir.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
    return false;
  return ::access(dir.c_str(), W_OK | X_OK) == 0;
}

// Opening never waits.
UniqueFd OpenDevice(const std::string& path) {
  return OpenFd(path.c_str(), O_WRONLY | O_NONBLOCK | O_APPEND | O_NOCTTY);
}

// For the listing: the device, or the file made now when it may be. A name
// that has turned up meanwhile (or a link to nowhere) is not followed.
UniqueFd OpenOrCreate(const std::string& path) {
  UniqueFd fd = OpenDevice(path);
  if (fd.valid() || errno != ENOENT || !MayCreate(path)) return fd;
  return OpenFd(path.c_str(), O_WRONLY | O_APPEND | O_NOCTTY | O_CREAT | O_EXCL, 0666);
}

int DeviceStatus(const std::string& path) {
  UniqueFd fd = OpenDevice(path);
  if (fd.valid()) return kPrinterReady;
  int err = errno;
  if (err == ENOENT && MayCreate(path)) return kPrinterReady;
  switch (err) {
    case ENOENT:
    case ENXIO:  // a pipe nobody reads, a port without a printer
    case ENODEV:
      return kPrinterTimeOut | kPrinterIoError;
    case EAGAIN:
    case EBUSY:
      return kPrinterTimeOut;
    default:
      return kPrinterIoError;
  }
}

int DeviceErrorNumber(int err, bool regularFile) {
  if (err == ENOSPC || err == EDQUOT || err == EFBIG) return regularFile ? kDiskFull : kOutOfPaper;
  return kDeviceFault;
}

void SendToDevice(const std::string& path, const std::string& bytes,
                  const std::source_location& where) {
  UniqueFd fd = OpenOrCreate(path);
  if (!fd.valid()) Fail(kDeviceFault, where, "PrinterOpen");
  int flags = ::fcntl(fd.get(), F_GETFL);
  if (flags >= 0) ::fcntl(fd.get(), F_SETFL, flags & ~O_NONBLOCK);
  struct stat st {};
  bool regularFile = ::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode);

  // The listing going out is one write step for the fault tests; a short
  // one sends the first half of the bytes.
  const StepFault fault = dos::AskFaultHook(WriteStep::kWrite);
  if (fault.error != 0 && !fault.shortWrite) {
    Fail(ErrorNumberFromErrno(fault.error), where, "PrinterWrite");
  }
  SigPipeHeld held;
  const std::size_t part = fault.error != 0 ? bytes.size() / 2 : bytes.size();
  int err = WriteAll(fd.get(), bytes.data(), part);
  if (err == 0 && fault.error != 0) err = -fault.error;
  if (err != 0) {
    // A printer that is a plain file gets the whole listing or none of it.
    if (regularFile && ::ftruncate(fd.get(), st.st_size) != 0) {
      // What went out stays; the failure to report is the write's.
    }
    if (err < 0) Fail(ErrorNumberFromErrno(-err), where, "PrinterWrite");
    Fail(DeviceErrorNumber(err, regularFile), where, "PrinterWrite");
  }
  err = fd.Close();
  if (err != 0 && err != EINTR) Fail(DeviceErrorNumber(err, regularFile), where, "PrinterClose");
}

// --- CUPS queues ----------------------------------------------------------------

struct DestFree {
  void operator()(cups_dest_t* dest) const { cupsFreeDests(1, dest); }
};
using DestPtr = std::unique_ptr<cups_dest_t, DestFree>;

// The queue named (or the default queue for an empty name), as the CUPS
// server named by the environment knows it now; null when there is none.
DestPtr FindQueue(const std::string& target) {
  // Forget a server remembered from an earlier look, so the printing
  // set-up of this moment counts.
  cupsSetServer(nullptr);
  std::string name = target;
  std::string instance;
  if (std::size_t slash = target.find('/'); slash != std::string::npos) {
    name = target.substr(0, slash);
    instance = target.substr(slash + 1);
  }
  return DestPtr(cupsGetNamedDest(CUPS_HTTP_DEFAULT, name.empty() ? nullptr : name.c_str(),
                                  instance.empty() ? nullptr : instance.c_str()));
}

bool ReportsNoPaper(const char* reasons) {
  if (reasons == nullptr) return false;
  std::string_view rest(reasons);
  while (!rest.empty()) {
    std::size_t comma = rest.find(',');
    std::string_view reason = rest.substr(0, comma);
    if (reason == "media-empty" || reason == "media-empty-error" || reason == "media-needed" ||
        reason == "media-needed-error")
      return true;
    if (comma == std::string_view::npos) break;
    rest.remove_prefix(comma + 1);
  }
  return false;
}

int QueueStatus(const std::string& target) {
  DestPtr dest = FindQueue(target);
  if (!dest) return kPrinterTimeOut | kPrinterIoError;
  const char* state = cupsGetOption("printer-state", dest->num_options, dest->options);
  const char* accepting =
      cupsGetOption("printer-is-accepting-jobs", dest->num_options, dest->options);
  const char* reasons = cupsGetOption("printer-state-reasons", dest->num_options, dest->options);
  int status = kPrinterSelected;
  if (state == nullptr || std::atoi(state) == IPP_PSTATE_STOPPED) status = kPrinterIoError;
  if (accepting == nullptr || std::strcmp(accepting, "true") != 0) status = kPrinterIoError;
  if (ReportsNoPaper(reasons)) status |= kPrinterOutOfPaper;
  return status;
}

bool Succeeded(ipp_status_t status) {
  return status <= IPP_STATUS_OK_EVENTS_COMPLETE;
}

void SendToQueue(const std::string& target, const std::string& bytes,
                 const std::source_location& where) {
  SigPipeHeld held;
  DestPtr dest = FindQueue(target);
  if (!dest) Fail(kDeviceFault, where, "QueueFind");
  const std::string name = dest->name;
  const std::string text = ListingToUtf8(bytes);

  int job = cupsCreateJob(CUPS_HTTP_DEFAULT, name.c_str(), kJobTitle, 0, nullptr);
  if (job == 0) Fail(kDeviceFault, where, "QueueCreateJob");
  auto giveUp = [&](std::string_view step) {
    cupsCancelJob2(CUPS_HTTP_DEFAULT, name.c_str(), job, 0);
    Fail(kDeviceFault, where, step);
  };
  if (cupsStartDocument(CUPS_HTTP_DEFAULT, name.c_str(), job, kJobTitle, CUPS_FORMAT_TEXT, 1) !=
      HTTP_STATUS_CONTINUE)
    giveUp("QueueStartDocument");
  constexpr std::size_t kChunk = 64 * 1024;
  for (std::size_t at = 0; at < text.size(); at += kChunk) {
    std::size_t len = std::min(kChunk, text.size() - at);
    if (cupsWriteRequestData(CUPS_HTTP_DEFAULT, text.data() + at, len) != HTTP_STATUS_CONTINUE) {
      cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str());
      giveUp("QueueWrite");
    }
  }
  if (!Succeeded(cupsFinishDocument(CUPS_HTTP_DEFAULT, name.c_str()))) giveUp("QueueFinish");
}

}  // namespace

std::string ListingToUtf8(const std::string& cp437) {
  std::string out;
  out.reserve(cp437.size() + cp437.size() / 8);
  for (char c : cp437) {
    // Line ends, tabs and page breaks stay what they are; every other byte
    // is the character the PC shows for it (a NUL a blank).
    if (c == '\r' || c == '\n' || c == '\f' || c == '\t')
      out += c;
    else
      AppendUtf8(out, Cp437ToUnicode(static_cast<std::uint8_t>(c)));
  }
  return out;
}

int PrinterStatus() {
  const std::string target = PrinterTarget();
  return IsDevicePath(target) ? DeviceStatus(target) : QueueStatus(target);
}

PrinterJob::PrinterJob() : target_(PrinterTarget()) {}

void PrinterJob::WriteLine(const std::string& cp437) {
  bytes_ += cp437;
  bytes_ += "\r\n";
}

void PrinterJob::Finish(std::source_location where) {
  if (finished_) return;
  finished_ = true;
  if (IsDevicePath(target_))
    SendToDevice(target_, bytes_, where);
  else
    SendToQueue(target_, bytes_, where);
}

}  // namespace velm

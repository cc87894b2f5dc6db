#pragma once
// The printer. The environment variable VELM_PRINTER names it:
//   - an absolute path ("/dev/usb/lp0", "/var/spool/listing.txt"): a device
//     or an existing file that receives the listing's bytes as they are
//     (code page 437, CR LF line ends, form feeds); a file is appended to;
//   - anything else: the name of a CUPS queue ("office" or "office/draft");
//   - unset or empty: the default CUPS queue.
// A listing goes to a queue as one plain-text job in UTF-8, titled
// "VELM listing", its form feeds kept as page breaks.
#include <source_location>
#include <string>

namespace velm {

// Bits of the PC printer status byte.
constexpr int kPrinterTimeOut = 1;
constexpr int kPrinterIoError = 8;
constexpr int kPrinterSelected = 16;
constexpr int kPrinterOutOfPaper = 32;
// Selected and nothing else: the printer can take a listing.
constexpr int kPrinterReady = kPrinterSelected;

// 16 when the printer can take a listing now; otherwise the bits that say
// why not (a missing device or queue is time-out and I/O error, a busy
// device a time-out, a stopped or refusing queue an I/O error, a queue
// reporting no paper adds out of paper). Shows nothing, sends nothing.
int PrinterStatus();

// A listing on its way to the printer. The lines are collected here and go
// out together when the job is finished, so a queue gets one whole job.
class PrinterJob {
 public:
  // Takes the printer named now (see above); nothing is sent yet.
  PrinterJob();

  // Adds code page 437 text and CR LF.
  void WriteLine(const std::string& cp437);

  // Sends the listing. A printer that fails on the way is a RunTimeError:
  // 27 when it reports no paper, 61 when a listing file's disk is full,
  // otherwise 25 (device fault). A job finished once sends nothing more.
  void Finish(std::source_location where = std::source_location::current());

  // The bytes collected so far, as the printer would get them raw.
  const std::string& Bytes() const { return bytes_; }

 private:
  std::string target_;  // as VELM_PRINTER said it
  std::string bytes_;
  bool finished_ = false;
};

// Code page 437 text as UTF-8 for a text job: CR, LF, tab and form feed
// pass unchanged, a NUL becomes a space, the other control bytes and 127
// the glyphs the PC shows for them.
std::string ListingToUtf8(const std::string& cp437);

}  // namespace velm

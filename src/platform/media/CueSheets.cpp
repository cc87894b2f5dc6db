#include "platform/media/CueSheets.h"

#include <fcntl.h>
#include <libcue.h>
#include <unistd.h>

#include <cstdio>
#include <memory>

#include "platform/dos/Descriptors.h"

namespace velm {
namespace {

struct CdDeleter {
  void operator()(Cd* cd) const { cd_delete(cd); }
};

std::string Text(const char* s) {
  return s == nullptr ? std::string() : std::string(s);
}

// libcue's parser writes its complaints ("bad character", "syntax error")
// straight to standard error; the import reports a sheet it cannot read in
// its own words, so they go to a scratch file while it parses.
class QuietStandardError {
 public:
  QuietStandardError() {
    std::fflush(stderr);
    scratch_ = std::tmpfile();
    saved_ = UniqueFd(::fcntl(STDERR_FILENO, F_DUPFD_CLOEXEC, 0));
    if (scratch_ != nullptr && saved_.valid()) ::dup2(::fileno(scratch_), STDERR_FILENO);
  }
  ~QuietStandardError() {
    std::fflush(stderr);
    if (saved_.valid()) ::dup2(saved_.get(), STDERR_FILENO);
    if (scratch_ != nullptr) std::fclose(scratch_);
  }
  QuietStandardError(const QuietStandardError&) = delete;
  QuietStandardError& operator=(const QuietStandardError&) = delete;

 private:
  std::FILE* scratch_ = nullptr;
  UniqueFd saved_;  // standard error as it was
};

}  // namespace

std::optional<CueSheet> ParseCueSheet(const std::string& text) {
  std::string body = text;
  if (body.rfind("\xEF\xBB\xBF", 0) == 0) body.erase(0, 3);
  // libcue reads a C string: a NUL inside would end the sheet early.
  if (body.find('\0') != std::string::npos) return std::nullopt;
  std::unique_ptr<Cd, CdDeleter> cd;
  {
    QuietStandardError quiet;
    cd.reset(cue_parse_string(body.c_str()));
  }
  if (!cd) return std::nullopt;
  CueSheet sheet;
  if (Cdtext* cdtext = cd_get_cdtext(cd.get())) {
    sheet.performer = Text(cdtext_get(PTI_PERFORMER, cdtext));
    sheet.title = Text(cdtext_get(PTI_TITLE, cdtext));
    // libcue files REM GENRE under the CD-TEXT genre.
    sheet.genre = Text(cdtext_get(PTI_GENRE, cdtext));
  }
  const int tracks = cd_get_ntrack(cd.get());
  for (int i = 1; i <= tracks; ++i) {
    Track* track = cd_get_track(cd.get(), i);
    Cdtext* cdtext = track != nullptr ? track_get_cdtext(track) : nullptr;
    sheet.trackTitles.push_back(cdtext != nullptr ? Text(cdtext_get(PTI_TITLE, cdtext)) : "");
    sheet.trackPerformers.push_back(cdtext != nullptr ? Text(cdtext_get(PTI_PERFORMER, cdtext))
                                                      : "");
  }
  return sheet;
}

}  // namespace velm

// A whole record file in memory: held and mapped where the host allows it,
// read into memory elsewhere, the same bytes either way.
#include "platform/dos/RecordMemory.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <string>

#include "platform/dos/Descriptors.h"
#include "platform/dos/Dos.h"
#include "support/TempDir.h"

namespace velm {
namespace {

using test::ReadHostFile;
using test::TempDir;
using test::WriteHostFile;

constexpr int kLength = 669;

std::string Pattern(std::size_t size) {
  std::string bytes(size, '\0');
  for (std::size_t k = 0; k < size; ++k) bytes[k] = static_cast<char>('a' + k * 7 % 26);
  return bytes;
}

// The records a file of `size` bytes counts, the last one perhaps short.
std::int32_t Count(std::size_t size) {
  return static_cast<std::int32_t>((size + kLength / 2) / kLength);
}

TEST(RecordImageTest, TheSameBytesHeldOrCopiedAndZerosPastTheEnd) {
  struct Case {
    const char* what;
    std::size_t size;
  } cases[] = {
      {"whole records", 7 * kLength},
      // Record 31 starts at 20,070 and the file ends at 20,470, in the page
      // that ends at 20,480: the record runs on past that page to 20,739,
      // where a mapping of the file alone would fault.
      {"a short last record over a page's end", 20470},
      {"bytes after the last counted record", 5 * kLength + 100},
      {"one short record", 400},
  };
  for (const Case& c : cases) {
    for (bool writerThere : {false, true}) {
      SCOPED_TRACE(std::string(c.what) + (writerThere ? ", a writer there" : ""));
      TempDir dir;
      StartDos(dir.Path());
      const std::string bytes = Pattern(c.size);
      WriteHostFile(dir.Join("F.DAT"), bytes);
      UniqueFd writer;
      if (writerThere) writer = OpenFd(dir.Join("F.DAT").c_str(), O_WRONLY);
      const int f = OpenRecordFileForReading("F.DAT", kLength);
      const std::int32_t n = Count(c.size);
      {
        RecordImage image(f, n);
        EXPECT_EQ(image.HoldsTheFile(), !writerThere);
        ASSERT_EQ(image.Size(), static_cast<std::size_t>(n) * kLength);
        std::string expected = bytes.substr(0, image.Size());
        expected.resize(image.Size(), '\0');
        EXPECT_TRUE(std::memcmp(image.Data(), expected.data(), expected.size()) == 0);
      }
      CloseAllFiles();
      EXPECT_TRUE(ReadHostFile(dir.Join("F.DAT")) == bytes);
    }
  }
}

TEST(RecordImageTest, AFileOpenForWritingIsReadIntoMemory) {
  TempDir dir;
  StartDos(dir.Path());
  WriteHostFile(dir.Join("F.DAT"), Pattern(3 * kLength));
  const int f = OpenRecordFile("F.DAT", kLength);
  RecordImage image(f, 3);
  EXPECT_FALSE(image.HoldsTheFile());
  EXPECT_TRUE(std::memcmp(image.Data(), Pattern(3 * kLength).data(), 3 * kLength) == 0);
  CloseAllFiles();
}

// What another program gets from open(O_WRONLY | O_TRUNC | O_NONBLOCK) on
// the file: 0 when it opened it, else the errno.
int OpenFromAnotherProgram(const std::string& path) {
  const pid_t child = fork();
  if (child == 0) {
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC | O_NONBLOCK);
    _exit(fd >= 0 ? 0 : errno);
  }
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

TEST(RecordImageTest, NoOtherProgramWritesOrCutsAHeldFile) {
  TempDir dir;
  StartDos(dir.Path());
  const std::string bytes = Pattern(40 * kLength);
  WriteHostFile(dir.Join("F.DAT"), bytes);
  const int f = OpenRecordFileForReading("F.DAT", kLength);
  {
    RecordImage image(f, 40);
    ASSERT_TRUE(image.HoldsTheFile());
    // The other program is told to wait; this one is told with SIGIO, which
    // must not end it.
    EXPECT_EQ(OpenFromAnotherProgram(dir.Join("F.DAT")), EWOULDBLOCK);
    EXPECT_TRUE(std::memcmp(image.Data(), bytes.data(), bytes.size()) == 0);
    EXPECT_TRUE(ReadHostFile(dir.Join("F.DAT")) == bytes);
  }
  // Given back with the image.
  EXPECT_EQ(OpenFromAnotherProgram(dir.Join("F.DAT")), 0);
  EXPECT_EQ(ReadHostFile(dir.Join("F.DAT")), "");
  CloseAllFiles();
}

}  // namespace
}  // namespace velm

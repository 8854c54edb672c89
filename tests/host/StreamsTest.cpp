/*
 * Holds the host's memory and file streams to one contract: byte counts, positions, result codes
 * and interface queries. The shared tests are parameterized by a maker, and the fixture builds a
 * new, empty stream from it for each test, in a folder of its own. A separate test covers what
 * only files have: data that outlasts the stream, a read-only mode and a path that cannot be
 * opened.
 */
#include <gtest/gtest.h>

#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <memory>

#include "host/HostError.h"
#include "host/HostFileStream.h"
#include "host/HostMemoryStream.h"

namespace {

// Both kinds of stream run the same checks.
struct TStreamMaker {
  // Becomes part of the folder name and of the test name, so it has to be unique among the makers
  // and use only characters that both accept.
  const char* Name;
  // The memory maker ignores the path.
  std::function<std::unique_ptr<THostStream>(const std::string& Path)> Make;
};

// GoogleTest finds this by argument-dependent lookup, so it must stay in the namespace of
// TStreamMaker.
void PrintTo(const TStreamMaker& Maker, std::ostream* Out) { *Out << Maker.Name; }

class Streams : public testing::TestWithParam<TStreamMaker> {
 protected:
  void SetUp() override {
    // The process id and the kind keep test processes that run side by side out of each other's
    // folders.
    Folder = std::filesystem::temp_directory_path() /
             ("trivane-streams-" + std::to_string(getpid()) + "-" + GetParam().Name);
    std::filesystem::create_directories(Folder);
    Stream = GetParam().Make((Folder / "s.bin").string());
  }
  void TearDown() override {
    // The stream goes first, so that its file is closed before the folder is removed.
    Stream.reset();
    std::filesystem::remove_all(Folder);
  }
  std::filesystem::path Folder;
  std::unique_ptr<THostStream> Stream;
};

}  // namespace

TEST_P(Streams, WriteSeekReadReportBytesDone) {
  // Starts at a value no call here should report, so a count that is never written shows up.
  uint32_t Done = 99;
  ASSERT_EQ(Stream->Write("abcdef", 6, &Done), hrOk);
  EXPECT_EQ(Done, 6u);
  uint64_t Position = 99;
  // Four back from the end of six bytes is position 2.
  ASSERT_EQ(Stream->Seek(-4, soEnd, &Position), hrOk);
  EXPECT_EQ(Position, 2u);
  // Zeroed and larger than any read here, so the text always ends in a zero for the string
  // comparison.
  char Buffer[8] = {};
  ASSERT_EQ(Stream->Read(Buffer, 3, &Done), hrOk);
  EXPECT_EQ(Done, 3u);
  EXPECT_STREQ(Buffer, "cde");
  // A read past the end delivers what is there and says so.
  std::memset(Buffer, 0, sizeof(Buffer));
  EXPECT_EQ(Stream->Read(Buffer, 5, &Done), hrFalse);
  EXPECT_EQ(Done, 1u);
  EXPECT_STREQ(Buffer, "f");
  // At the very end a read is still hrFalse with a count of 0, not a failure.
  EXPECT_EQ(Stream->Read(Buffer, 5, &Done), hrFalse);
  EXPECT_EQ(Done, 0u);
  ASSERT_EQ(Stream->Seek(1, soSet, nullptr), hrOk);
  ASSERT_EQ(Stream->Seek(2, soCurrent, &Position), hrOk);
  EXPECT_EQ(Position, 3u);
  ASSERT_EQ(Stream->Read(Buffer, 1, nullptr), hrOk);
  EXPECT_EQ(Buffer[0], 'd');
}

TEST_P(Streams, WritingPastTheEndFillsTheGapWithZeros) {
  // Seeking past the end of an empty stream is allowed; the write then has to supply bytes 0 to 3.
  ASSERT_EQ(Stream->Seek(4, soSet, nullptr), hrOk);
  ASSERT_EQ(Stream->Write("xy", 2, nullptr), hrOk);
  ASSERT_EQ(Stream->Seek(0, soSet, nullptr), hrOk);
  char Buffer[6];
  uint32_t Done = 0;
  ASSERT_EQ(Stream->Read(Buffer, 6, &Done), hrOk);
  EXPECT_EQ(std::memcmp(Buffer, "\0\0\0\0xy", 6), 0);
}

TEST_P(Streams, StatAndSetSize) {
  ASSERT_EQ(Stream->Write("0123456789", 10, nullptr), hrOk);
  TStreamStat Stat;
  // Filled with junk so that a field Stat leaves unset is noticed.
  std::memset(&Stat, 0xEE, sizeof(Stat));
  ASSERT_EQ(Stream->Stat(&Stat, 1), hrOk);
  EXPECT_EQ(Stat.Size, 10u);
  EXPECT_EQ(Stat.Type, 2u);
  EXPECT_EQ(Stat.Name, nullptr);
  ASSERT_EQ(Stream->SetSize(4), hrOk);
  ASSERT_EQ(Stream->Stat(&Stat, 1), hrOk);
  EXPECT_EQ(Stat.Size, 4u);
}

TEST_P(Streams, BadArgumentsAreFailureCodes) {
  uint64_t Position = 0;
  EXPECT_EQ(Stream->Seek(-1, soSet, &Position), hrInvalidFunction);
  EXPECT_EQ(Stream->Seek(0, 7, &Position), hrInvalidFunction);
  EXPECT_EQ(Stream->Read(nullptr, 4, nullptr), hrInvalidPointer);
  EXPECT_EQ(Stream->Write(nullptr, 4, nullptr), hrInvalidPointer);
  EXPECT_EQ(Stream->Stat(nullptr, 0), hrInvalidPointer);
  // Not null beforehand, to show that a refused Clone clears the caller's pointer.
  IStream* Copy = reinterpret_cast<IStream*>(1);
  EXPECT_EQ(Stream->Clone(&Copy), hrNotImplemented);
  EXPECT_EQ(Copy, nullptr);
  EXPECT_LT(Stream->LockRegion(0, 1, 0), 0);
}

TEST_P(Streams, AnswersForItsInterfacesOnly) {
  const uint8_t IStreamId[16] = {0x0C, 0, 0, 0, 0, 0, 0, 0, 0xC0, 0, 0, 0, 0, 0, 0, 0x46};
  const uint8_t Other[16] = {1, 2, 3};
  void* Object = nullptr;
  EXPECT_EQ(Stream->QueryInterface(IStreamId, &Object), hrOk);
  EXPECT_EQ(Object, static_cast<IStream*>(Stream.get()));
  // Object still holds the pointer from the query above, so the null check proves that a refusal
  // clears it.
  EXPECT_EQ(Stream->QueryInterface(Other, &Object), hrNoInterface);
  EXPECT_EQ(Object, nullptr);
}

TEST_P(Streams, CopyToMovesTheRest) {
  ASSERT_EQ(Stream->Write("hello world", 11, nullptr), hrOk);
  ASSERT_EQ(Stream->Seek(6, soSet, nullptr), hrOk);
  THostMemoryStream Target;
  uint64_t Read = 0, Written = 0;
  // Asking for more than is left is no error: 5 bytes remain after position 6, and both counts say
  // 5.
  ASSERT_EQ(Stream->CopyTo(&Target, 100, &Read, &Written), hrOk);
  EXPECT_EQ(Read, 5u);
  EXPECT_EQ(Written, 5u);
  EXPECT_EQ(std::string(Target.Data().begin(), Target.Data().end()), "world");
}

INSTANTIATE_TEST_SUITE_P(
    Kinds, Streams,
    testing::Values(TStreamMaker{"memory", [](const std::string&) { return std::make_unique<THostMemoryStream>(); }},
                    TStreamMaker{"file",
                                 [](const std::string& Path) {
                                   return std::make_unique<THostFileStream>(Path, fmCreate);
                                 }}),
    [](const testing::TestParamInfo<TStreamMaker>& Info) { return std::string(Info.param.Name); });

TEST(FileStream, ReadsWhatWasWrittenAndNamesAFileItCannotOpen) {
  std::string Path = (std::filesystem::temp_directory_path() / ("trivane-fs-" + std::to_string(getpid()))).string();
  {
    // The inner block closes the writer before the same path is opened for reading.
    THostFileStream Out(Path, fmCreate);
    ASSERT_EQ(Out.Write("state", 5, nullptr), hrOk);
  }
  {
    THostFileStream In(Path, fmRead);
    char Buffer[6] = {};
    uint32_t Done = 0;
    EXPECT_EQ(In.Read(Buffer, 5, &Done), hrOk);
    EXPECT_STREQ(Buffer, "state");
    // A stream opened for reading refuses writes with a failure code.
    EXPECT_LT(In.Write("x", 1, &Done), 0);
    // Done was 5 after the read, so the failed write must have reset it.
    EXPECT_EQ(Done, 0u);
  }
  std::filesystem::remove(Path);
  try {
    THostFileStream Missing("/nonexistent/folder/state.bin", fmRead);
    FAIL();
  } catch (const EHostError& Error) {
    EXPECT_NE(std::string(Error.what()).find("/nonexistent/folder/state.bin"), std::string::npos);
  }
}

/*
 * Exercises the memory, string and file streams through the reading, writing and sizing calls they
 * share. The memory tests follow one position past the end and back, while the file tests write a
 * temporary file, close it and read it through a second stream.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>

#include "platform/vcl/Classes.h"

namespace {

TEST(MemoryStream, WriteSeekReadAndGrow) {
  TMemoryStream S;
  const char Text[] = "hello world";
  S.WriteBuffer(Text, 11);
  EXPECT_EQ(S.Size(), 11);
  // Five back from the end of 11 bytes is offset 6, where "world" starts; the read of 10 then
  // delivers just 5.
  S.Seek(-5, soEnd);
  char Buf[6] = {};
  EXPECT_EQ(S.Read(Buf, 10), 5);
  EXPECT_STREQ(Buf, "world");
  EXPECT_EQ(S.Read(Buf, 1), 0);
  S.SetPosition(20);
  S.WriteBuffer("!", 1);
  EXPECT_EQ(S.Size(), 21);
  S.SetPosition(0);
  char Big[100];
  EXPECT_THROW(S.ReadBuffer(Big, 100), EReadError);
  S.SetSize(5);
  EXPECT_EQ(S.Position(), 5);
  EXPECT_EQ(std::string(static_cast<char*>(S.Memory()), 5), "hello");
}

TEST(MemoryStream, CopyFromCopiesAllWithZeroCount) {
  TStringStream Src("abcdef");
  Src.SetPosition(3);
  TMemoryStream Dst;
  // A count of 0 ignores the source's position 3 and copies from its start, hence 6 bytes.
  EXPECT_EQ(Dst.CopyFrom(&Src, 0), 6);
  EXPECT_EQ(Dst.Size(), 6);
  TStringStream Short("ab");
  EXPECT_THROW(Dst.CopyFrom(&Short, 5), EReadError);
}

TEST(FileStream, CreateWriteReopenRead) {
  auto Path = std::filesystem::temp_directory_path() / "trivane_vcl_stream_test.bin";
  {
    // The inner scope closes the writer before the file is opened again.
    TFileStream F(Path.string(), fmCreate);
    F.WriteBuffer("0123456789", 10);
    F.SetSize(4);
  }
  TFileStream F(Path.string(), fmOpenRead);
  EXPECT_EQ(F.Size(), 4);
  char Buf[5] = {};
  F.ReadBuffer(Buf, 4);
  EXPECT_STREQ(Buf, "0123");
  std::filesystem::remove(Path);
}

TEST(FileStream, MissingFileNamesItInTheError) {
  try {
    TFileStream F("/nonexistent/dir/file.bin", fmOpenRead);
    FAIL() << "opened";
  } catch (const EFOpenError& E) {
    EXPECT_NE(std::string(E.what()).find("/nonexistent/dir/file.bin"), std::string::npos);
  }
}

} // namespace

// Streams: an abstract byte stream, memory streams and file streams.
#pragma once

#include <cstdio>
#include <vector>

#include "platform/vcl/Object.h"
#include "platform/vcl/SysUtils.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
  VCL_CLASS(TStream, TObject)
public:
  // Reads or writes up to Count bytes; answers how many were moved.
  virtual int64_t Read(void* Buffer, int64_t Count) = 0;
  virtual int64_t Write(const void* Buffer, int64_t Count) = 0;
  // Answers the new position.
  virtual int64_t Seek(int64_t Offset, TSeekOrigin Origin) = 0;
  virtual void SetSize(int64_t NewSize);

  int64_t Position() { return Seek(0, soCurrent); }
  void SetPosition(int64_t Pos) { Seek(Pos, soBeginning); }
  virtual int64_t Size();
  // Exactly Count bytes or EReadError / EWriteError.
  void ReadBuffer(void* Buffer, int64_t Count);
  void WriteBuffer(const void* Buffer, int64_t Count);
  // Copies Count bytes from Source (all of it from its start when Count is 0).
  int64_t CopyFrom(TStream* Source, int64_t Count);
};

// A stream over a memory block it may or may not own; the base of memory and global-block streams.
class TCustomMemoryStream : public TStream {
  VCL_CLASS(TCustomMemoryStream, TStream)
public:
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  int64_t Size() override { return FSize; }
  void* Memory() const { return FMemory; }
  void SaveToStream(TStream* Stream);
  void SaveToFile(const String& FileName);

protected:
  // Points the stream at foreign memory; writes go no further than Size.
  void SetPointer(void* Ptr, int64_t ASize);
  // Called by Write when the stream must grow; false means it cannot.
  virtual bool Grow(int64_t) { return false; }
  void* FMemory = nullptr;
  int64_t FSize = 0;
  int64_t FPosition = 0;
};

class TMemoryStream : public TCustomMemoryStream {
  VCL_CLASS(TMemoryStream, TCustomMemoryStream)
public:
  TMemoryStream() = default;
  void Clear();
  void SetSize(int64_t NewSize) override;
  void LoadFromStream(TStream* Stream);
  void LoadFromFile(const String& FileName);

protected:
  bool Grow(int64_t NewSize) override;

private:
  std::vector<uint8_t> FData;
};

enum : uint16_t {
  fmOpenRead = 0x0000, fmOpenWrite = 0x0001, fmOpenReadWrite = 0x0002, fmCreate = 0xFF00,
  fmShareDenyNone = 0x0040
};

// A file opened for reading, writing or both; a file that cannot be opened raises
// EFOpenError / EFCreateError naming it.
class TFileStream : public TStream {
  VCL_CLASS(TFileStream, TStream)
public:
  TFileStream(const String& FileName, uint16_t Mode);
  ~TFileStream() override;
  int64_t Read(void* Buffer, int64_t Count) override;
  int64_t Write(const void* Buffer, int64_t Count) override;
  int64_t Seek(int64_t Offset, TSeekOrigin Origin) override;
  void SetSize(int64_t NewSize) override;
  const String& FileName() const { return FFileName; }

private:
  String FFileName;
  std::FILE* FFile = nullptr;
};

// A read-only stream over a string (form resources built into the libraries).
class TStringStream : public TCustomMemoryStream {
  VCL_CLASS(TStringStream, TCustomMemoryStream)
public:
  explicit TStringStream(const String& Data);
  const String& DataString() const { return FData; }

private:
  String FData;
};

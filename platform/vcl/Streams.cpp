/*
 * Moves bytes to and from memory and files behind one interface. The base class builds Size, exact
 * reads and writes, and copying from the virtual Read, Write and Seek. Memory streams share a
 * block pointer, a size and a position; TMemoryStream keeps its bytes in a vector and must
 * re-point the base after every resize. Read and Write may move fewer bytes than asked, which
 * ReadBuffer and WriteBuffer turn into exceptions.
 */
#include "platform/vcl/Streams.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <unistd.h>

// --- TStream ---------------------------------------------------------------------------------

void TStream::SetSize(int64_t) { throw EStreamError("Stream size cannot be changed"); }

// Measures by seeking to the end and back, so it needs a stream that can seek; the old position is
// restored.
int64_t TStream::Size() {
  int64_t Pos = Seek(0, soCurrent);
  int64_t End = Seek(0, soEnd);
  Seek(Pos, soBeginning);
  return End;
}

void TStream::ReadBuffer(void* Buffer, int64_t Count) {
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError("Stream read error");
}

void TStream::WriteBuffer(const void* Buffer, int64_t Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

int64_t TStream::CopyFrom(TStream* Source, int64_t Count) {
  // A count of 0 rewinds the source and copies all of it; any other count starts at the source's
  // current position.
  if (Count == 0) {
    Source->SetPosition(0);
    Count = Source->Size();
  }
  int64_t Left = Count;
  uint8_t Buffer[65536];
  while (Left > 0) {
    // Copies in blocks of at most 64 KB: 150000 bytes go as 65536, 65536 and 18928.
    int64_t N = std::min<int64_t>(Left, sizeof Buffer);
    Source->ReadBuffer(Buffer, N);
    WriteBuffer(Buffer, N);
    Left -= N;
  }
  return Count;
}

// --- TCustomMemoryStream ---------------------------------------------------------------------

void TCustomMemoryStream::SetPointer(void* Ptr, int64_t ASize) {
  // The block is neither copied nor freed, and FPosition is left as it was.
  FMemory = Ptr;
  FSize = ASize;
}

int64_t TCustomMemoryStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0 || FPosition >= FSize) return 0;
  int64_t N = std::min(Count, FSize - FPosition);
  std::memcpy(Buffer, static_cast<uint8_t*>(FMemory) + FPosition, size_t(N));
  FPosition += N;
  return N;
}

int64_t TCustomMemoryStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  int64_t End = FPosition + Count;
  // Without growth only the part that fits is written: 5 bytes at position 8 of a fixed 10-byte
  // block store 2 and answer 2. Grow may move the block, so FMemory is read only afterwards.
  if (End > FSize && !Grow(End)) Count = std::max<int64_t>(0, FSize - FPosition);
  if (Count <= 0) return 0;
  std::memcpy(static_cast<uint8_t*>(FMemory) + FPosition, Buffer, size_t(Count));
  FPosition += Count;
  return Count;
}

int64_t TCustomMemoryStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int64_t Base = Origin == soBeginning ? 0 : Origin == soCurrent ? FPosition : FSize;
  // Only the lower end is clamped. A position past the end reads nothing, and a later write to a
  // TMemoryStream fills the gap with zeros.
  FPosition = std::max<int64_t>(0, Base + Offset);
  return FPosition;
}

void TCustomMemoryStream::SaveToStream(TStream* Stream) { Stream->WriteBuffer(FMemory, FSize); }

void TCustomMemoryStream::SaveToFile(const String& FileName) {
  TFileStream F(FileName, fmCreate);
  SaveToStream(&F);
}

// --- TMemoryStream ---------------------------------------------------------------------------

void TMemoryStream::Clear() {
  FData.clear();
  FData.shrink_to_fit();
  SetPointer(nullptr, 0);
  FPosition = 0;
}

void TMemoryStream::SetSize(int64_t NewSize) {
  if (NewSize < 0) NewSize = 0;
  FData.resize(size_t(NewSize));
  // Resizing may move the vector's storage, so the base needs the new address.
  SetPointer(FData.empty() ? nullptr : FData.data(), NewSize);
  if (FPosition > NewSize) FPosition = NewSize;
}

bool TMemoryStream::Grow(int64_t NewSize) {
  // At least doubling the capacity keeps many small writes from copying the data each time: at
  // capacity 100, a need for 101 reserves 200.
  if (size_t(NewSize) > FData.capacity()) FData.reserve(std::max(size_t(NewSize), FData.capacity() * 2));
  FData.resize(size_t(NewSize));
  SetPointer(FData.data(), NewSize);
  return true;
}

void TMemoryStream::LoadFromStream(TStream* Stream) {
  // Takes the whole source, wherever it stood, and replaces the old contents.
  Stream->SetPosition(0);
  int64_t N = Stream->Size();
  SetSize(N);
  if (N) Stream->ReadBuffer(FData.data(), N);
  FPosition = 0;
}

void TMemoryStream::LoadFromFile(const String& FileName) {
  TFileStream F(FileName, fmOpenRead);
  LoadFromStream(&F);
}

// --- TFileStream -----------------------------------------------------------------------------

TFileStream::TFileStream(const String& FileName, uint16_t Mode) : FFileName(FileName) {
  const char* How = "rb";
  // fmCreate is compared as a whole because its low two bits are 0 and would read as fmOpenRead.
  // Otherwise those bits decide and share flags are ignored: 0x0042 opens as "r+b", which needs an
  // existing file and does not empty it.
  if (Mode == fmCreate) How = "w+b";
  else if ((Mode & 3) == fmOpenWrite || (Mode & 3) == fmOpenReadWrite) How = "r+b";
  FFile = std::fopen(FileName.c_str(), How);
  if (!FFile) {
    String Why = std::strerror(errno);
    if (Mode == fmCreate) throw EFCreateError(Format("Cannot create file \"%s\". %s", FileName.c_str(), Why.c_str()));
    throw EFOpenError(Format("Cannot open file \"%s\". %s", FileName.c_str(), Why.c_str()));
  }
}

TFileStream::~TFileStream() {
  if (FFile) std::fclose(FFile);
}

int64_t TFileStream::Read(void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  return int64_t(std::fread(Buffer, 1, size_t(Count), FFile));
}

int64_t TFileStream::Write(const void* Buffer, int64_t Count) {
  if (Count <= 0) return 0;
  return int64_t(std::fwrite(Buffer, 1, size_t(Count), FFile));
}

int64_t TFileStream::Seek(int64_t Offset, TSeekOrigin Origin) {
  int How = Origin == soBeginning ? SEEK_SET : Origin == soCurrent ? SEEK_CUR : SEEK_END;
  if (fseeko(FFile, off_t(Offset), How) != 0) return -1;
  return int64_t(ftello(FFile));
}

void TFileStream::SetSize(int64_t NewSize) {
  // Buffered bytes must reach the file first, since ftruncate works on the descriptor; written
  // later, they could lengthen the file again.
  std::fflush(FFile);
  if (ftruncate(fileno(FFile), off_t(NewSize)) != 0) throw EStreamError("Stream size cannot be changed");
  if (Position() > NewSize) Seek(NewSize, soBeginning);
}

// --- TStringStream ---------------------------------------------------------------------------

TStringStream::TStringStream(const String& Data) : FData(Data) { SetPointer(FData.data(), int64_t(FData.size())); }

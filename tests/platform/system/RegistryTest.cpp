// The settings store: both hives, value types, case, enumeration, damaged files, fonts key.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "platform/system/WinRegistry.h"

namespace fs = std::filesystem;

namespace {

// A file that cannot be opened gives an empty string, so a check that expects some text also
// proves that the file exists.
std::string ReadFile(const fs::path& P) {
  std::ifstream In(P);
  std::stringstream S;
  S << In.rdbuf();
  return S.str();
}

// Each test gets a folder of its own, named after process and test, so runs side by side don't
// mix. Two environment variables point the store at the hive files in it. Tests then write through
// the registry calls and read the files, or the other way round. As the paths change within one
// process, the store must not hold on to those of an earlier test.
class RegistryTest : public ::testing::Test {
protected:
  void SetUp() override {
    Dir = fs::temp_directory_path() / ("trivane-reg-" + std::to_string(::getpid()) + "-" +
                                        ::testing::UnitTest::GetInstance()->current_test_info()->name());
    // Clears what an earlier run with the same process number may have left.
    fs::remove_all(Dir);
    fs::create_directories(Dir);
    User = Dir / "user.reg";
    // The "sub" folder is not created here, so the store has to make it on the first write.
    Machine = Dir / "sub" / "machine.reg";
    setenv("TRIVANE_USER_REG", User.c_str(), 1);
    setenv("TRIVANE_MACHINE_REG", Machine.c_str(), 1);
  }
  void TearDown() override { fs::remove_all(Dir); }

  fs::path Dir, User, Machine;
};

// Returns 0 on failure as well, so a caller that must tell a missing value from a stored zero
// passes Status.
DWORD ReadDword(HKEY Root, const char* Key, const char* Name, LSTATUS* Status = nullptr) {
  HKEY K;
  // Size goes in as the room available and comes back as the bytes used.
  DWORD V = 0, Size = sizeof V, Type = 0;
  LSTATUS S = RegOpenKeyEx(Root, Key, 0, KEY_READ, &K);
  if (S == ERROR_SUCCESS) {
    S = RegQueryValueEx(K, Name, nullptr, &Type, reinterpret_cast<BYTE*>(&V), &Size);
    RegCloseKey(K);
  }
  if (Status) *Status = S;
  return V;
}

void WriteString(HKEY Root, const char* Key, const char* Name, const std::string& Text) {
  HKEY K;
  // Creates the key with its missing parents, or opens it if it exists. A failed ASSERT here
  // leaves just this helper; the calling test goes on.
  ASSERT_EQ(RegCreateKeyEx(Root, Key, 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr), ERROR_SUCCESS);
  // The size counts the terminating null, so "hello" is stored as 6 bytes.
  ASSERT_EQ(RegSetValueEx(K, Name, 0, REG_SZ, reinterpret_cast<const BYTE*>(Text.c_str()), DWORD(Text.size() + 1)), ERROR_SUCCESS);
  RegCloseKey(K);
}

} // namespace

TEST_F(RegistryTest, WritesAndReadsBothHivesInTheirOwnFiles) {
  HKEY K;
  DWORD Disposition = 0;
  ASSERT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\Quorvin\\Shared\\General", 0, nullptr, 0, KEY_WRITE, nullptr, &K,
                           &Disposition),
            ERROR_SUCCESS);
  EXPECT_EQ(Disposition, REG_CREATED_NEW_KEY);
  DWORD Two = 2;
  ASSERT_EQ(RegSetValueEx(K, "Fancy animations", 0, REG_DWORD, reinterpret_cast<BYTE*>(&Two), 4), ERROR_SUCCESS);
  RegCloseKey(K);
  WriteString(HKEY_LOCAL_MACHINE, "Software\\Quorvin\\Shared\\Paths", "Shared DLLs", "/opt/q/dlls/");

  // Lookup ignores case in key and value names, while the file keeps the spelling used when they
  // were written, as the checks below show.
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "software\\QUORVIN\\shared\\general", "FANCY ANIMATIONS"), 2u);
  std::string U = ReadFile(User), M = ReadFile(Machine);
  EXPECT_NE(U.find("[HKEY_CURRENT_USER\\Software\\Quorvin\\Shared\\General]\n\"Fancy animations\"=dword:00000002"), std::string::npos) << U;
  EXPECT_NE(M.find("[HKEY_LOCAL_MACHINE\\Software\\Quorvin\\Shared\\Paths]\n\"Shared DLLs\"=\"/opt/q/dlls/\""), std::string::npos) << M;
  EXPECT_EQ(U.find("Shared DLLs"), std::string::npos);
  // No temporary files are left beside the hives.
  int Files = 0;
  for (auto& E : fs::recursive_directory_iterator(Dir)) Files += E.is_regular_file();
  // Just user.reg and sub/machine.reg: each regular file adds 1 to the count.
  EXPECT_EQ(Files, 2);
}

TEST_F(RegistryTest, ReadsAFileWrittenByHandWithEscapes) {
  // The stream is a temporary that closes at the end of this statement, so the text is on disk
  // before the store reads it. The lines end in CR LF, which the parser must accept.
  std::ofstream(User) << "Windows Registry Editor Version 5.00\r\n\r\n"
                         "[HKEY_CURRENT_USER\\Software\\Test]\r\n"
                         "\"Path\"=\"C:\\\\dir \\\"quoted\\\"\"\r\n"
                         "\"Count\"=dword:0000000a\r\n"
                         "\"Blob\"=hex:01,02,\\\r\n  ff\r\n";
  HKEY K;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Test", 0, KEY_READ, &K), ERROR_SUCCESS);
  char Text[64];
  DWORD Size = sizeof Text, Type = 0;
  ASSERT_EQ(RegQueryValueEx(K, "path", nullptr, &Type, reinterpret_cast<BYTE*>(Text), &Size), ERROR_SUCCESS);
  EXPECT_EQ(Type, REG_SZ);
  // In the file, a backslash and a quote are each escaped by a backslash, and reading takes these
  // away.
  EXPECT_STREQ(Text, "C:\\dir \"quoted\"");
  EXPECT_EQ(Size, strlen(Text) + 1);
  BYTE Blob[8];
  // Size must be set again, as the query before replaced the room available with the length of the
  // text.
  Size = sizeof Blob;
  ASSERT_EQ(RegQueryValueEx(K, "Blob", nullptr, &Type, Blob, &Size), ERROR_SUCCESS);
  EXPECT_EQ(Type, REG_BINARY);
  // The backslash at the line's end continues the list, so 01, 02 and ff make one value of three
  // bytes.
  ASSERT_EQ(Size, 3u);
  EXPECT_EQ(Blob[2], 0xFF);
  RegCloseKey(K);
  // Numbers in the file are hexadecimal: 0000000a is 10.
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "Software\\Test", "Count"), 10u);
}

TEST_F(RegistryTest, SizeQueriesAndShortBuffers) {
  WriteString(HKEY_CURRENT_USER, "Software\\T", "S", "hello");
  HKEY K;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\T", 0, KEY_READ, &K), ERROR_SUCCESS);
  DWORD Size = 0;
  // Without a data buffer the call succeeds and reports the size needed: five letters and the null
  // make 6.
  EXPECT_EQ(RegQueryValueEx(K, "S", nullptr, nullptr, nullptr, &Size), ERROR_SUCCESS);
  EXPECT_EQ(Size, 6u);
  char Small[3];
  Size = sizeof Small;
  // Three bytes are too few for six. The call fails but still reports the full size, so the caller
  // can allocate and try again.
  EXPECT_EQ(RegQueryValueEx(K, "S", nullptr, nullptr, reinterpret_cast<BYTE*>(Small), &Size), LSTATUS(ERROR_MORE_DATA));
  EXPECT_EQ(Size, 6u);
  EXPECT_EQ(RegQueryValueEx(K, "Missing", nullptr, nullptr, nullptr, &Size), LSTATUS(ERROR_FILE_NOT_FOUND));
  RegCloseKey(K);
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\Nope", 0, KEY_READ, &K), LSTATUS(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, EnumeratesKeysAndValuesAndDeletes) {
  // Creating "One" also creates its parent "E", which the later calls then reuse.
  WriteString(HKEY_CURRENT_USER, "Software\\E\\One", "A", "1");
  WriteString(HKEY_CURRENT_USER, "Software\\E\\Two", "B", "2");
  WriteString(HKEY_CURRENT_USER, "Software\\E", "V1", "x");
  WriteString(HKEY_CURRENT_USER, "Software\\E", "V2", "y");
  HKEY K;
  ASSERT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\E", 0, KEY_READ, &K), ERROR_SUCCESS);
  char Name[32];
  std::vector<std::string> Keys, Values;
  // The loops have no count to stop at. They rely on the first index past the end failing.
  for (DWORD I = 0;; ++I) {
    // N is reset on each turn because the call replaces it with the name's length. After "One" it
    // would be 3, too little for the next name with its null.
    DWORD N = sizeof Name;
    if (RegEnumKeyEx(K, I, Name, &N, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    Keys.push_back(Name);
  }
  for (DWORD I = 0;; ++I) {
    DWORD N = sizeof Name;
    if (RegEnumValue(K, I, Name, &N, nullptr, nullptr, nullptr, nullptr) != ERROR_SUCCESS) break;
    Values.push_back(Name);
  }
  // Order of creation and alphabetical order agree for these names, so either one meets the
  // checks.
  EXPECT_EQ(Keys, (std::vector<std::string>{"One", "Two"}));
  EXPECT_EQ(Values, (std::vector<std::string>{"V1", "V2"}));
  EXPECT_EQ(RegDeleteKey(K, "One"), ERROR_SUCCESS);
  EXPECT_EQ(RegDeleteValue(K, "v1"), ERROR_SUCCESS);
  DWORD SubKeys = 0, ValueCount = 0;
  // K was opened before the deletions, and the counts read through it must already reflect them:
  // one sub-key, "Two", and one value, "V2".
  ASSERT_EQ(RegQueryInfoKey(K, nullptr, nullptr, nullptr, &SubKeys, nullptr, nullptr, &ValueCount, nullptr, nullptr, nullptr, nullptr),
            ERROR_SUCCESS);
  EXPECT_EQ(SubKeys, 1u);
  EXPECT_EQ(ValueCount, 1u);
  // A key with sub-keys is not deleted.
  RegCloseKey(K);
  EXPECT_EQ(RegDeleteKey(HKEY_CURRENT_USER, "Software\\E"), LSTATUS(ERROR_ACCESS_DENIED));
  // The deletion must have reached the file, not just the store's memory.
  EXPECT_EQ(ReadFile(User).find("V1"), std::string::npos);
}

TEST_F(RegistryTest, ChangesMadeToTheFileAreSeen) {
  WriteString(HKEY_CURRENT_USER, "Software\\T", "S", "before");
  // Replaces the file behind the store's back, so an answer from what it wrote earlier would miss
  // "N". The text has no version line at the top, and the store must read it all the same.
  std::ofstream(User) << "[HKEY_CURRENT_USER\\Software\\T]\n\"N\"=dword:00000007\n";
  EXPECT_EQ(ReadDword(HKEY_CURRENT_USER, "Software\\T", "N"), 7u);
}

TEST_F(RegistryTest, ADamagedFileReadsAsEmptyAndIsKeptAside) {
  // "zz" is not a hexadecimal number, which makes the file damaged.
  std::ofstream(User) << "[HKEY_CURRENT_USER\\Software\\T]\n\"N\"=dword:zz\n";
  ::testing::internal::CaptureStderr();
  LSTATUS S;
  // The value returned is of no interest: this read makes the store parse the file and report on
  // standard error, where the message has to name the file.
  ReadDword(HKEY_CURRENT_USER, "Software\\T", "N", &S);
  std::string Err = ::testing::internal::GetCapturedStderr();
  EXPECT_EQ(S, LSTATUS(ERROR_FILE_NOT_FOUND));
  EXPECT_NE(Err.find("damaged"), std::string::npos);
  EXPECT_NE(Err.find(User.string()), std::string::npos);
  // Writing puts new contents in the hive's place. The damaged text must be saved under another
  // name by then, or the user's settings would be lost.
  WriteString(HKEY_CURRENT_USER, "Software\\T", "N2", "new");
  EXPECT_TRUE(fs::exists(User.string() + ".damaged"));
  EXPECT_NE(ReadFile(User.string() + ".damaged").find("dword:zz"), std::string::npos);
}

TEST_F(RegistryTest, AMissingFileReadsAsEmptyWithoutComplaint) {
  ::testing::internal::CaptureStderr();
  LSTATUS S;
  // Nothing has been written yet, so neither the machine's file nor its folder exists. That is the
  // normal first start and must give no message, unlike a damaged file.
  ReadDword(HKEY_LOCAL_MACHINE, "Software\\T", "N", &S);
  EXPECT_EQ(S, LSTATUS(ERROR_FILE_NOT_FOUND));
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(RegistryTest, AHiveThatCannotBeWrittenReportsAndKeepsNothing) {
  // Its folder would have to be made where a file lies, which fails for every user.
  std::ofstream(Dir / "plain") << "not a folder";
  // Replaces the path set by SetUp; the next test's SetUp sets it again.
  setenv("TRIVANE_USER_REG", (Dir / "plain" / "user.reg").c_str(), 1);
  HKEY K;
  EXPECT_EQ(RegCreateKeyEx(HKEY_CURRENT_USER, "Software\\X", 0, nullptr, 0, KEY_WRITE, nullptr, &K, nullptr),
            LSTATUS(ERROR_ACCESS_DENIED));
  // The key must not live on in memory after the failed write, or the store would show settings
  // that are gone at the next start.
  EXPECT_EQ(RegOpenKeyEx(HKEY_CURRENT_USER, "Software\\X", 0, KEY_READ, &K), LSTATUS(ERROR_FILE_NOT_FOUND));
}

TEST_F(RegistryTest, FontsKeyListsInstalledFacesWithTheirFiles) {
  HKEY K;
  // The flag for the 32-bit view must be accepted and still lead to the font list.
  ASSERT_EQ(RegOpenKeyEx(HKEY_LOCAL_MACHINE, "SOFTWARE\\Microsoft\\Windows NT\\CurrentVersion\\Fonts", 0,
                         KEY_READ | KEY_WOW64_32KEY, &K),
            ERROR_SUCCESS);
  int Faces = 0;
  bool OpenSans = false;
  for (DWORD I = 0;; ++I) {
    char Name[256], File[1024];
    DWORD N = sizeof Name, F = sizeof File, Type = 0;
    // A buffer that is too small would end the loop as well as the end of the list, so both
    // buffers are generous and their sizes are reset on each turn.
    if (RegEnumValue(K, I, Name, &N, nullptr, &Type, reinterpret_cast<BYTE*>(File), &F) != ERROR_SUCCESS) break;
    ++Faces;
    std::string S = Name;
    EXPECT_TRUE(S.ends_with(" (TrueType)") || S.ends_with(" (OpenType)")) << S;
    EXPECT_EQ(Type, REG_SZ);
    // The data is used as a path just as it stands, without a font folder put before it.
    EXPECT_TRUE(fs::exists(File)) << File;
    OpenSans |= S == "Open Sans (TrueType)";
  }
  RegCloseKey(K);
  EXPECT_GT(Faces, 0);
  EXPECT_TRUE(OpenSans); // fonts-open-sans is installed by the setup
  // The list is the system's: it is not written into the machine's file.
  WriteString(HKEY_LOCAL_MACHINE, "Software\\Other", "A", "b");
  EXPECT_EQ(ReadFile(Machine).find("TrueType"), std::string::npos);
}

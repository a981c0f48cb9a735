// The text files on Windows: Win32's error numbers, sharing, UTF-8 names,
// bytes written as they are, and the new file out of sight until it is in
// place.

#include <gtest/gtest.h>
#include <windows.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "files/in_out_error.h"
#include "files/resolved_path.h"
#include "files/system_errors.h"
#include "files/text_file.h"
#include "support/fault_file_system.h"
#include "support/in_out_code.h"
#include "support/temp_folder.h"

namespace velmaro {
namespace {

using testing_support::CodeOf;
using testing_support::FaultFileSystem;
using testing_support::FullDisk;
using testing_support::ReadFile;
using testing_support::TempFolder;
using testing_support::WriteFile;

// On Windows a path made from a plain string is read in the ANSI code page. Copying the bytes into
// a u8string makes the library read them as UTF-8.
std::filesystem::path Utf8Path(const std::string& name) {
  return std::filesystem::path(std::u8string(name.begin(), name.end()));
}

/// A name in `folder` given in UTF-8 (the folder's own / takes the ANSI code
/// page).
std::string Utf8NameIn(const TempFolder& folder, const std::string& name) {
  const std::u8string base = folder.path().u8string();
  return std::string(base.begin(), base.end()) + "\\" + name;
}

// Close is part of the helper, since without it the text would never take the file's name. A
// failure in any of the three steps reaches the caller as an exception.
void WriteBoard(FileSystem& fs, const std::string& path, const std::string& text) {
  OutputTextFile out(fs, path);
  out.Write(text);
  out.Close();
}

TEST(Win32TextFiles, OpenFailuresCarryWindowsCodes) {
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  FileSystem& fs = SystemFileSystem();
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "missing"); }), 2);
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "nodir/missing"); }), 3);
  // A folder opened as a file: Windows' own "access denied".
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, folder / "dir"); }), 5);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, folder / "dir"); }), 5);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, folder / "nodir/out"); }), 3);
  EXPECT_EQ(CodeOf([&] { OutputTextFile(fs, ""); }), 2);
  // The byte 0xff occurs nowhere in valid UTF-8, so the name already fails when it is converted to
  // UTF-16, before any file is looked for.
  EXPECT_EQ(CodeOf([&] { InputTextFile(fs, std::string("bad\xff name")); }),
            ERROR_NO_UNICODE_TRANSLATION);
  EXPECT_EQ(folder.Entries().size(), 1u);
}

TEST(Win32TextFiles, TheSameFileIsRefusedWithTheSharingViolation) {
  TempFolder folder;
  WriteFile(folder / "board", "keep");
  // Gives the file a second name, so that the refusals below must go by the file and not by how it
  // is called.
  ASSERT_TRUE(CreateHardLinkW((folder.path() / "alias").c_str(), (folder.path() / "board").c_str(),
                              nullptr));
  {
    // The block ends the reader's hold; otherwise the output opened in the next block would be
    // refused as well.
    InputTextFile in(SystemFileSystem(), folder / "board");
    for (const char* name : {"board", "alias"}) {
      EXPECT_EQ(CodeOf([&] { OutputTextFile(SystemFileSystem(), folder / name); }), 32) << name;
    }
  }
  {
    OutputTextFile out(SystemFileSystem(), folder / "board");
    EXPECT_EQ(CodeOf([&] { InputTextFile(SystemFileSystem(), folder / "alias"); }), 32);
  }
  // The output above was never closed, so the old text is still there.
  EXPECT_EQ(ReadFile(folder / "board"), "keep");
  EXPECT_EQ(folder.Entries().size(), 2u);
}

// A C stream in text mode would turn the lone LF after "b" into CR LF on writing and take the
// final Ctrl-Z as the end on reading. The test therefore holds only while both sides treat the
// file as binary.
TEST(Win32TextFiles, ReplacesTheFileWithTheBytesAsWritten) {
  TempFolder folder;
  WriteFile(folder / "out", "old");
  // Line ends of every kind go through untranslated.
  const std::string text = "a\r\nb\nc\rd\x1a";
  WriteBoard(SystemFileSystem(), folder / "out", text);
  EXPECT_EQ(ReadFile(folder / "out"), text);
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
}

TEST(Win32TextFiles, NamesAreUtf8) {
  TempFolder folder;
  // The name holds characters of two, three and four bytes in UTF-8. The four-byte one needs two
  // units in UTF-16, which a conversion character by character would get wrong.
  const std::string name = Utf8NameIn(folder, "Platine \xc3\xa4\xe2\x82\xac\xf0\x9f\x98\x80.pcb");
  WriteBoard(SystemFileSystem(), name, "FT\r\n");
  // Looks the name up without the code under test. Writing and reading alone could agree on the
  // same wrong name.
  EXPECT_TRUE(std::filesystem::exists(Utf8Path(name)));
  InputTextFile in(SystemFileSystem(), name);
  EXPECT_EQ(in.ReadLine(), "FT");
}

// For a missing file Windows returns INVALID_FILE_ATTRIBUTES, which has every bit set and so looks
// hidden too. Ask only about names known to exist.
DWORD AttributesOf(const std::string& path) {
  return GetFileAttributesW(Utf8Path(path).c_str());
}

TEST(Win32FileSystem, ANewFileIsHiddenAndGoesWhenClosedUnlessKept) {
  TempFolder folder;
  FileSystem& fs = SystemFileSystem();
  // No leading dot: wine shows every such name hidden.
  const std::string name = folder / "made.tmp";
  // The round without Keep comes first because it leaves the name free again for the second one.
  for (const bool kept : {false, true}) {
    SCOPED_TRACE(kept ? "kept" : "not kept");
    FileHandle file;
    ASSERT_EQ(fs.Open(name, OpenFor::kCreatingNew, file), 0);
    EXPECT_NE(AttributesOf(name) & FILE_ATTRIBUTE_HIDDEN, 0u);
    if (kept) {
      // Keep has to come before Close, as closing is the moment when a file that was not kept
      // disappears.
      EXPECT_EQ(fs.Keep(file), 0);
    }
    ASSERT_EQ(fs.Close(file), 0);
    EXPECT_EQ(std::filesystem::exists(name), kept);
  }
}

struct Replacing {
  const char* what;
  std::optional<DWORD> earlier;  // the attributes of the file replaced, if any
  // What is left of the hidden and temporary bits after Close: a file replaced while hidden stays
  // hidden, and the temporary bit is gone in each case.
  DWORD hidden_after;
};

class NewFileInSight : public ::testing::TestWithParam<Replacing> {};

TEST_P(NewFileInSight, HiddenWhileWrittenThenAsTheFileItReplaces) {
  TempFolder folder;
  const std::string output = folder / "turned.pcb";
  // Without earlier attributes there is no old file, and the output is a new name in the folder.
  if (GetParam().earlier) {
    WriteFile(output, "old");
    ASSERT_TRUE(SetFileAttributesW(Utf8Path(output).c_str(), *GetParam().earlier));
  }
  OutputTextFile out(SystemFileSystem(), output);
  out.Write("FT\r\n");
  // Taken while the output is still open, so the one temporary found is the file being written.
  // The size is asserted first because front() needs an element.
  const std::vector<std::string> temporaries = folder.LeftoverTemporaries();
  ASSERT_EQ(temporaries.size(), 1u);
  EXPECT_NE(AttributesOf(folder / temporaries.front()) & FILE_ATTRIBUTE_HIDDEN, 0u);
  out.Close();
  // Only these two bits are compared, since Windows may set others on its own, such as the archive
  // bit.
  EXPECT_EQ(AttributesOf(output) & (FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_TEMPORARY),
            GetParam().hidden_after);
  EXPECT_EQ(ReadFile(output), "FT\r\n");
  EXPECT_EQ(folder.Entries(), std::vector<std::string>{"turned.pcb"});
}

// clang-format off
INSTANTIATE_TEST_SUITE_P(Replacing, NewFileInSight, ::testing::Values(
    Replacing{"Nothing",     std::nullopt,           0},
    Replacing{"AFile",       FILE_ATTRIBUTE_NORMAL,  0},
    Replacing{"AHiddenFile", FILE_ATTRIBUTE_HIDDEN,  FILE_ATTRIBUTE_HIDDEN}),
    [](const ::testing::TestParamInfo<Replacing>& info) { return std::string(info.param.what); });
// clang-format on

TEST(Win32TextFiles, AFullDiskKeepsTheOldFileAndLeavesNoTemporary) {
  // Fails the first write, when nothing has been stored yet, and then the third, when part of the
  // text is already in the temporary. The 300000 bytes must therefore take at least three writes.
  for (int nth : {1, 3}) {
    TempFolder folder;
    WriteFile(folder / "out", "old content");
    FaultFileSystem fs(SystemFileSystem(), {FullDisk(nth)});
    // Windows' own number for a full disk, where the POSIX systems give 28.
    EXPECT_EQ(CodeOf([&] { WriteBoard(fs, folder / "out", std::string(300000, 'x')); }), 112);
    EXPECT_EQ(ReadFile(folder / "out"), "old content");
    EXPECT_EQ(folder.Entries(), std::vector<std::string>{"out"});
  }
}

TEST(Win32TextFiles, AClosedPipeIs109AsOnEverySystem) {
  // Windows has several numbers for a pipe whose other end is gone. They are brought together
  // under 109, while sharing violations and a full disk keep their own.
  EXPECT_EQ(InOutErrorCode(ERROR_NO_DATA), 109);
  EXPECT_EQ(InOutErrorCode(ERROR_PIPE_NOT_CONNECTED), 109);
  EXPECT_EQ(InOutErrorCode(ERROR_SHARING_VIOLATION), 32);
  EXPECT_EQ(InOutErrorCode(ERROR_DISK_FULL), 112);
}

TEST(Win32TextFiles, CausesInWindowsNumbers) {
  for (const int error : {ERROR_NO_DATA, ERROR_BROKEN_PIPE}) {
    EXPECT_EQ(SystemFailure(error).code(), 109);
    EXPECT_EQ(SystemFailure(error).cause(), cause::kPipeClosed);
  }
  // Windows reports a full disk under two numbers, and both must lead to the same cause.
  for (const int error : {ERROR_DISK_FULL, ERROR_HANDLE_DISK_FULL}) {
    EXPECT_EQ(SystemFailure(error).cause(), cause::kDiskFull);
  }
  EXPECT_EQ(SystemFailure(ERROR_PATH_NOT_FOUND).code(), 3);
  EXPECT_EQ(SystemFailure(ERROR_PATH_NOT_FOUND).cause(), cause::kFolderMissing);
  // The number alone does not say who holds the file. The cause is added where a file is opened,
  // as the last check of this test shows.
  EXPECT_EQ(SystemFailure(ERROR_SHARING_VIOLATION).cause(), "");
  TempFolder folder;
  std::filesystem::create_directory(folder / "dir");
  const auto cause_of = [](auto&& action) {
    try {
      action();
    } catch (const EInOutError& failure) {
      return failure.cause();
    }
    // Differs from the empty cause, so an action that does not fail cannot be taken for a failure
    // without a cause.
    return std::string("no failure");
  };
  FileSystem& fs = SystemFileSystem();
  EXPECT_EQ(cause_of([&] { InputTextFile(fs, folder / "nodir/missing"); }), cause::kFolderMissing);
  EXPECT_EQ(cause_of([&] { OutputTextFile(fs, folder / "nodir/out"); }), cause::kFolderMissing);
  // Windows denies a folder opened as a file, in the words of a right refused.
  EXPECT_EQ(cause_of([&] { InputTextFile(fs, folder / "dir"); }), cause::kIsFolder);
  WriteFile(folder / "board", "keep");
  // Must stay open until the end of the test: its hold is what makes the output below fail.
  InputTextFile in(fs, folder / "board");
  EXPECT_EQ(cause_of([&] { OutputTextFile(fs, folder / "board"); }), cause::kOtherRun);
}

TEST(Win32SameFileName, IgnoresTheLettersCase) {
  TempFolder folder;
  WriteFile(folder / "Out.svg", "x");
  FileSystem& fs = SystemFileSystem();
  EXPECT_TRUE(SameFileName(fs, folder / "Out.svg", folder / "OUT.SVG"));
  // Neither new.svg nor the folder sub exists, so the ".." has to be worked out from the name
  // alone.
  EXPECT_TRUE(SameFileName(fs, folder / "new.svg", folder / "sub\\..\\NEW.svg"));
  // Slashes and backslashes count as the same, and so do the cases of the drive letter.
  EXPECT_TRUE(SameFileName(fs, "C:/Boards/x.pcb", "c:\\boards\\.\\X.PCB"));
  EXPECT_FALSE(SameFileName(fs, folder / "Out.svg", folder / "Out.png"));
  // Names from the current folder become absolute.
  const std::filesystem::path here = std::filesystem::current_path();
  std::filesystem::current_path(folder.path());
  EXPECT_TRUE(SameFileName(fs, "out.svg", folder / "OUT.svg"));
  // The current folder belongs to the whole process. It is put back before the temporary folder is
  // removed, because Windows does not delete a folder that a process is working in.
  std::filesystem::current_path(here);
}

}  // namespace
}  // namespace velmaro

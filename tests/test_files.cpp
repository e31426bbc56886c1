// DOS names on the host's file system, and text-mode reading.
#include <gtest/gtest.h>

#include <sys/stat.h>

#include <cstdio>
#include <string>
#include <vector>

#include <unistd.h>

#include "platform/files.h"
#include "tests/support/testutil.h"

using namespace testutil;

namespace {

std::string ReadAllOf(FILE *f) {
  std::string s;
  int c;
  while ((c = getc(f)) != EOF) s += char(c);
  fclose(f);
  return s;
}

}  // namespace

TEST(FileNames, ComponentsMatchIgnoringCaseWhenTheExactNameIsMissing) {
  std::string dir = MakeTempDir("names");
  ASSERT_EQ(mkdir((dir + "/Sub").c_str(), 0755), 0);
  WriteFile(dir + "/Sub/File.Txt", "x");
  WriteFile(dir + "/Sub/FILE.TXT.bak", "y");

  EXPECT_EQ(ResolveFileName((dir + "/SUB/FILE.TXT").c_str()), dir + "/Sub/File.Txt");
  EXPECT_EQ(ResolveFileName((dir + "\\sub\\file.txt").c_str()), dir + "/Sub/File.Txt");
  EXPECT_EQ(ResolveFileName((dir + "/Sub/File.Txt").c_str()), dir + "/Sub/File.Txt");
  // A missing last component keeps its name: a new file is created as named.
  EXPECT_EQ(ResolveFileName((dir + "/SUB/NEW.TXT").c_str()), dir + "/Sub/NEW.TXT");
  // Once a directory is missing, the rest stays as written.
  EXPECT_EQ(ResolveFileName((dir + "/NONE/FILE.TXT").c_str()), dir + "/NONE/FILE.TXT");

  // Opening, writing, renaming and deleting all resolve the same way.
  FILE *f = OpenFile((dir + "/SUB/FILE.TXT").c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fputs("written", f);
  fclose(f);
  EXPECT_EQ(ReadFile(dir + "/Sub/File.Txt"), "written");
  EXPECT_EQ(RenameFile((dir + "/sub/file.txt").c_str(), (dir + "/SUB/RENAMED").c_str()), 0);
  EXPECT_EQ(ReadFile(dir + "/Sub/RENAMED"), "written");
  EXPECT_EQ(DeleteFile((dir + "/sub/renamed").c_str()), 0);
  EXPECT_FALSE(FileExists(dir + "/Sub/RENAMED"));
  EXPECT_NE(DeleteFile((dir + "/sub/renamed").c_str()), 0);

  // Directories are not files.
  EXPECT_EQ(OpenFile((dir + "/SUB").c_str(), "rb"), nullptr);
}

TEST(FileNames, SameFileWhateverTheSpelling) {
  std::string dir = MakeTempDir("samefile");
  WriteFile(dir + "/A.WAD", "a");
  WriteFile(dir + "/B.WAD", "b");
  FILE *f = OpenFile((dir + "/A.WAD").c_str(), "rb");
  ASSERT_NE(f, nullptr);
  EXPECT_TRUE(IsSameFile((dir + "/./a.wad").c_str(), f));
  EXPECT_TRUE(IsSameFile((dir + "/../" + dir.substr(dir.rfind('/') + 1) + "/A.WAD").c_str(), f));
  EXPECT_FALSE(IsSameFile((dir + "/B.WAD").c_str(), f));
  EXPECT_FALSE(IsSameFile((dir + "/C.WAD").c_str(), f));
  fclose(f);
}

TEST(TextMode, CarriageReturnsBeforeLineFeedsAreDropped) {
  std::string dir = MakeTempDir("textmode");
  const std::string content = "a\r\nb\r\r\nc\rd\n\r\r\nlast\r";
  WriteFile(dir + "/T.INI", content);
  FILE *text = OpenFile((dir + "/t.ini").c_str(), "rt");
  ASSERT_NE(text, nullptr);
  EXPECT_EQ(ReadAllOf(text), "a\nb\r\nc\rd\n\r\nlast\r");
  FILE *plain = OpenFile((dir + "/T.INI").c_str(), "r");  // no 'b': text mode too
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(ReadAllOf(plain), "a\nb\r\nc\rd\n\r\nlast\r");
  FILE *binary = OpenFile((dir + "/T.INI").c_str(), "rb");
  ASSERT_NE(binary, nullptr);
  EXPECT_EQ(ReadAllOf(binary), content);

  // Long lines through fgets, the way the configuration file is read.
  std::string line(5000, 'x');
  WriteFile(dir + "/L.INI", line + "\r\n");
  FILE *f = OpenFile((dir + "/L.INI").c_str(), "rt");
  char buf[1024];
  std::string got;
  while (fgets(buf, sizeof buf, f)) got += buf;
  fclose(f);
  EXPECT_EQ(got, line + "\n");

  // Text written has plain line feeds.
  FILE *w = OpenFile((dir + "/OUT.TXT").c_str(), "wt");
  fputs("one\ntwo\n", w);
  fclose(w);
  EXPECT_EQ(ReadFile(dir + "/OUT.TXT"), "one\ntwo\n");
}

// Pieces land one after another whatever their order, their gaps and their
// sizes (larger than a window of the copy, or empty), also from a file of
// another file system (/dev/shm); a source that ends early is a read fault.
TEST(FileCopy, PiecesLandInPlaceAndAShortSourceIsAReadFault) {
  std::string dir = MakeTempDir("filecopy");
  std::string data(3000000, '\0');
  for (size_t i = 0; i < data.size(); i++) data[i] = char(i * 7 + i / 251);
  WriteFile(dir + "/src", data);
  std::vector<std::string> sources = {dir + "/src"};
  char shm[] = "/dev/shm/vek2copyXXXXXX";
  int fd = mkstemp(shm);
  if (fd >= 0) {
    close(fd);
    WriteFile(shm, data);
    sources.push_back(shm);
  }
  // Neighbours, gaps of 1 to 3 bytes and of more than a page, a step back,
  // an empty piece, and one of 2.5 MB.
  const std::vector<FilePiece> pieces = {{150000, 50000}, {200002, 7},   {200010, 1}, {200012, 0},
                                         {200013, 100},   {300000, 20},  {3, 70000},  {3, 70000},
                                         {400000, 2500000}, {2999990, 10}};
  std::string want;
  for (const FilePiece &p : pieces) want += data.substr(size_t(p.from), size_t(p.size));
  for (auto copy : {CopyFilePieces, CopyFilePiecesByReading}) {
    for (const std::string &src : sources) {
      FILE *in = fopen(src.c_str(), "rb");
      FILE *out = fopen((dir + "/out").c_str(), "w+b");
      ASSERT_TRUE(in && out);
      EXPECT_EQ(copy(out, 10, in, pieces.data(), pieces.size()), 0) << src;
      const FilePiece shortPiece = {2999990, 11};
      EXPECT_EQ(copy(out, 0, in, &shortPiece, 1), -1) << src;
      fclose(in);
      fclose(out);
      std::string got = ReadFile(dir + "/out");
      ASSERT_EQ(got.size(), 10 + want.size()) << src;
      EXPECT_TRUE(got.substr(10) == want) << src;
    }
  }
  if (fd >= 0) unlink(shm);
}

// A large source (sparse, marked at a few places): pieces across the 16 MB
// windows of the mapped copy, one larger than a window, and one back before
// the window that holds the piece before it.
TEST(FileCopy, PiecesAcrossTheWindowsOfALargeSource) {
  std::string dir = MakeTempDir("filecopylarge");
  const int64_t mb = int64_t(1) << 20;
  const std::string src = dir + "/src";
  FILE *f = fopen(src.c_str(), "wb");
  ASSERT_TRUE(f);
  ASSERT_EQ(ftruncate(fileno(f), off_t(60 * mb)), 0);
  std::string mark(8192, '\0');
  for (size_t i = 0; i < mark.size(); i++) mark[i] = char('a' + i % 23);
  for (int64_t at : {int64_t(0), 16 * mb - 4096, 33 * mb, 60 * mb - 8192}) {
    ASSERT_EQ(pwrite(fileno(f), mark.data(), mark.size(), off_t(at)), ssize_t(mark.size()));
  }
  fclose(f);
  const std::string data = ReadFile(src);
  const std::vector<FilePiece> pieces = {{5, 100},           {16 * mb - 3000, 6000}, {17 * mb, 20 * mb},
                                         {60 * mb - 8000, 8000}, {10, 4000}};
  std::string want;
  for (const FilePiece &p : pieces) want += data.substr(size_t(p.from), size_t(p.size));
  FILE *in = fopen(src.c_str(), "rb");
  FILE *out = fopen((dir + "/out").c_str(), "w+b");
  ASSERT_TRUE(in && out);
  EXPECT_EQ(CopyFilePieces(out, 3, in, pieces.data(), pieces.size()), 0);
  fclose(in);
  fclose(out);
  std::string got = ReadFile(dir + "/out");
  ASSERT_EQ(got.size(), 3 + want.size());
  EXPECT_TRUE(got.substr(3) == want);
}

// The command prompt on small WAD files: every command's answers, the
// one-lump files, listings into files, the pager, quitting.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <set>
#include <string>

#include "tests/vek2_test.h"

using namespace testutil;
using vt::Vek2;

namespace {

// 20 bytes: one dump line of 16 and one of 4, with control bytes.
const Bytes kLump20 = {'A', 0x0A, 'B', 0x00, 0x1F, ' ', '~', 0x7F, 0x80, 0xFF,
                       'h', 'e', 'l', 'l', 'o', '!', 'x', 0x09, 'y', 'z'};

std::string Banner(const std::string &out) { return out.substr(0, out.find("Warning:")); }

// What the binary writes to a terminal (a pseudo-terminal as its standard
// output), given its commands on standard input.
std::string OnTerminal(const std::string &dir, const std::vector<std::string> &args, const std::string &input) {
  WriteFile(dir + "/commands.in", input);
  const int master = posix_openpt(O_RDWR | O_NOCTTY);
  if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0) return "no terminal";
  const std::string slaveName = ptsname(master);
  const pid_t pid = fork();
  if (pid == 0) {
    const int slave = open(slaveName.c_str(), O_RDWR | O_NOCTTY);
    if (slave < 0 || chdir(dir.c_str()) != 0) _exit(127);
    const int in = open("commands.in", O_RDONLY);
    dup2(in, 0);
    dup2(slave, 1);
    close(slave);
    close(in);
    close(master);
    alarm(60);
    setenv("VEK2_VIDEO", "headless", 1);
    std::vector<char *> argv{const_cast<char *>(VEK2_BINARY)};
    for (const std::string &a : args) argv.push_back(const_cast<char *>(a.c_str()));
    argv.push_back(nullptr);
    execv(VEK2_BINARY, argv.data());
    _exit(127);
  }
  std::string out;
  char buf[4096];
  for (;;) {
    const ssize_t n = read(master, buf, sizeof buf);
    if (n <= 0) break;  // the terminal closes (EIO) when the program has ended
    out.append(buf, size_t(n));
  }
  close(master);
  waitpid(pid, nullptr, 0);
  return out;
}

}  // namespace

TEST(Prompt, EveryCommandAnswers) {
  std::string dir = vt::DirWithMiniIwad("answers");
  WadBuilder().Add("LUMP20", kLump20).Write(dir + "/p1.wad", "PWAD");
  WriteFile(dir + "/raw.bin", "raw");
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"", "[Please enter a command or ? for help.]\n"},
      {"     ", "[Please enter a command or ? for help.]\n"},
      {"w",
       "DOOM2.WAD             IWAD  (Main wad file)\n"
       "P1.WAD                PWAD  (Patch wad file for LUMP20)\n"},
      {"  Wads  ",
       "DOOM2.WAD             IWAD  (Main wad file)\n"
       "P1.WAD                PWAD  (Patch wad file for LUMP20)\n"},
      {"buil", "[Unknown command \"BUIL\"!]\n"},
      {"w\tx", "[Unknown command \"W\tX\"!]\n"},  // only spaces separate words
      {"b", "[Wad file name argument missing.]\n"},
      {"b doom2.wad", "[File \"DOOM2.WAD\" is opened and cannot be overwritten.]\n"},
      {"b ./p1.wad", "[File \"./P1.WAD\" is opened and cannot be overwritten.]\n"},
      {"g new.wad", "[You need at least two open wad files if you want to group them.]\n"},
      {"l", "[Wad file name argument missing.]\n"},
      {"l nope.wad", "[Wad file \"NOPE.WAD\" is not open.]\n"},
      {"l p1.wad doom2.wad", "[File \"DOOM2.WAD\" is opened and cannot be overwritten.]\n"},
      {"m p1.wad", "[File \"P1.WAD\" is opened and cannot be overwritten.]\n"},
      {"d", "[Object name argument missing.]\n"},
      {"d nosuch", "[Entry not in master directory]\n"},
      {"d map01", "Contents of entry MAP01 (size = 0 bytes):\n"},
      {"dump lump20",
       "Contents of entry LUMP20 (size = 20 bytes):\n"
       "0000:  41 0A 42 00 1F 20 7E 7F 80 FF 68 65 6C 6C 6F 21   A B   ~\x7f\x80\xffhello!\n"
       "0010:  78 09 79 7A   x yz\n"},
      {"s", "[Object name argument missing.]\n"},
      {"s a.b out.wad", "[Invalid object name.]\n"},
      {"save toolongnm out.wad", "[Invalid object name.]\n"},
      {"s playpal", "[Wad file name argument missing.]\n"},
      {"s playpal p1.wad", "[This Wad file is already in use.  You may not overwrite it.]\n"},
      {"i", "[Raw file name argument missing.]\n"},
      {"i raw.bin", "[Object name argument missing.]\n"},
      {"insert raw.bin a.b", "[Invalid object name.]\n"},
      {"i raw.bin p1", "[This Wad file is already in use (P1.WAD).  You may not overwrite it.]\n"},
      {"x", "[Object name argument missing.]\n"},
      {"x a.b c", "[Invalid object name.]\n"},
      {"xtract playpal", "[Raw file name argument missing.]\n"},
      {"extract playpal doom2.wad", "[You cannot overwrite an opened Wad file with raw data.]\n"},
      {"r", "[Wad file name argument missing.]\n"},
      {"read nothere.wad", "Warning: patch WAD file \"NOTHERE.WAD\" doesn't exist.  Ignored.\n"},
      // Beyond 119 characters a line is cut; the rest is not a command.
      {std::string(130, 'a') + " q", "[Unknown command \"" + std::string(119, 'A') + "\"!]\n"},
      {"?",
       "?                                 -- to display this text\n"
       "B[uild] <WadFile>                 -- to build a new main WAD file\n"
       "C[reate] [mapnumber]              -- to create and edit a new (empty) level\n"
       "D[ump] <DirEntry> [outfile]       -- to dump a directory entry in hex\n"
       "E[dit] [mapnumber]                -- to edit a game level saving results to\n"
       "                                          a patch wad file\n"
       "G[roup] <WadFile>                 -- to group all patch wads in a file\n"
       "I[nsert] <RawFile> <DirEntry>     -- to insert a raw file in a patch wad file\n"
       "L[ist] <WadFile> [outfile]        -- to list the directory of a wadfile\n"
       "M[aster] [outfile]                -- to list the master directory\n"
       "Q[uit]                            -- to quit\n"
       "R[ead] <WadFile>                  -- to read/convert a Doom I or Doom II PWAD\n"
       "S[ave] <DirEntry> <WadFile>       -- to save one object to a separate file\n"
       "V[iew] [SpriteName]               -- to display the sprites\n"
       "W[ads]                            -- to display the open wads\n"
       "X[tract] <DirEntry> <RawFile>     -- to save (extract) one object to a raw file\n"},
      {"quit", "Goodbye...\n"},
  };
  std::string input;
  for (auto &c : cases) input += c.first + "\n";
  auto r = Vek2(dir, {"+reminder1", "-pw", "p1.wad"}, input);
  ASSERT_EQ(r.status, 0) << r.out;
  auto outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), cases.size() + 1) << r.out;
  for (size_t i = 0; i < cases.size(); i++) EXPECT_EQ(outs[i + 1], cases[i].second) << cases[i].first;
  EXPECT_FALSE(FileExists(dir + "/OUT.WAD"));
  EXPECT_FALSE(FileExists(dir + "/NEW.WAD"));
}

TEST(Prompt, OneLumpFilesAndRawFiles) {
  std::string dir = vt::DirWithMiniIwad("onelump");
  WadBuilder().Add("LUMP20", kLump20).Write(dir + "/P1.WAD", "PWAD");
  WriteFile(dir + "/RAW.BIN", "raw bytes");
  WriteFile(dir + "/EMPTY.RAW", "");
  WriteFile(dir + "/KEEP.WAD", "user data");
  auto r = Vek2(dir, {"+reminder1", "-pw", "P1.WAD"},
                "S LUMP20 OUT.WAD\nX lump20 out.raw\nI EMPTY.RAW NEWLUMP\nI raw.bin playpal\n"
                "S NOSUCH NONE.WAD\nI KEEP.WAD KEEP\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), 8u);
  EXPECT_EQ(outs[1], "Saving directory entry data to \"OUT.WAD\".\n");
  EXPECT_EQ(outs[2], "Saving directory entry data to \"OUT.RAW\".\n");
  EXPECT_EQ(outs[3], "Including new object NEWLUMP in \"NEWLUMP.WAD\".\n");
  EXPECT_EQ(outs[4], "Including new object PLAYPAL in \"PLAYPAL.WAD\".\n");
  EXPECT_EQ(outs[5],
            "Saving directory entry data to \"NONE.WAD\".\n[Entry not in master directory]\n");
  // The raw file is never the file written.
  EXPECT_EQ(outs[6], "[This Wad file is already in use (KEEP.WAD).  You may not overwrite it.]\n");
  EXPECT_EQ(ReadFile(dir + "/KEEP.WAD"), "user data");

  auto oneLump = [](const std::string &name, const Bytes &data) {
    Bytes b = {'P', 'W', 'A', 'D'};
    Put32(b, 1);
    Put32(b, 12);
    Put32(b, 28);
    Put32(b, int64_t(data.size()));
    PutName(b, name);
    b.insert(b.end(), data.begin(), data.end());
    return b;
  };
  EXPECT_EQ(ReadBytes(dir + "/OUT.WAD"), oneLump("LUMP20", kLump20));
  EXPECT_EQ(ReadBytes(dir + "/out.raw"), kLump20);  // named as typed
  EXPECT_EQ(ReadBytes(dir + "/NEWLUMP.WAD"), oneLump("NEWLUMP", {}));
  EXPECT_EQ(ReadBytes(dir + "/PLAYPAL.WAD"), oneLump("PLAYPAL", Bytes{'r', 'a', 'w', ' ', 'b', 'y', 't', 'e', 's'}));
  EXPECT_TRUE(FileExists(dir + "/NONE.WAD"));
  EXPECT_EQ(ReadFile(dir + "/NONE.WAD"), "");
}

TEST(Prompt, ListingsIntoFiles) {
  std::string dir = vt::DirWithMiniIwad("listfiles");
  auto r = Vek2(dir, {"+reminder1"},
                "L doom2.wad list.txt\nD nosuch dump.txt\nD PLAYPAL DUMP2.TXT\nM M.TXT\nQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), 6u);
  EXPECT_EQ(outs[1], "Outputting directory of \"DOOM2.WAD\" to \"LIST.TXT\".\n");
  EXPECT_EQ(outs[2],
            "Outputting directory entry data to \"DUMP.TXT\".\n[Entry not in master directory]\n");
  EXPECT_EQ(outs[4], "Outputting master directory to \"M.TXT\".\n");
  std::string banner = Banner(r.out);
  ASSERT_FALSE(banner.empty());

  Bytes pal = ReadBytes(dir + "/doom2.wad");
  std::string list = ReadFile(dir + "/list.txt");
  EXPECT_EQ(list.substr(0, banner.size()), banner);
  EXPECT_NE(list.find("WAD File Directory\n==================\n\nWad File: DOOM2.WAD\n\n"
                      "NAME____  SIZE__  START____  END______\n"
                      "PLAYPAL    10752  x0000000c  x00002a0b\n"
                      "MAP01          0  x00000000  xffffffff\n"),
            std::string::npos)
      << list;
  EXPECT_EQ(list.substr(list.size() - 14), "\nEnd of file.\n");
  EXPECT_EQ(ReadFile(dir + "/dump.txt"), banner + "\nEnd of file.\n");
  std::string dump = ReadFile(dir + "/DUMP2.TXT");
  EXPECT_EQ(std::count(dump.begin(), dump.end(), '\n'),
            std::count(banner.begin(), banner.end(), '\n') + 1 + 10752 / 16 + 2);
  std::string m = ReadFile(dir + "/M.TXT");
  EXPECT_NE(m.find("The Master Directory\n====================\n\n"
                   "NAME____  FILE________________  SIZE__  START____\n"
                   "PLAYPAL   DOOM2.WAD              10752  x0000000c\n"),
            std::string::npos)
      << m;
}

// The prompt upper-cases its line, but a file that a command creates carries
// the name as the user typed it; an existing file is found whatever its case.
TEST(Prompt, CreatedFilesCarryTheTypedName) {
  std::string dir = vt::DirWithMiniIwad("typedcase");
  std::filesystem::create_directory(dir + "/Sub");
  WriteFile(dir + "/KEEP.TXT", "old");
  auto r = Vek2(dir, {"+reminder1"},
                "d playpal out.txt\nx playpal sub\\Pal.Raw\nm keep.txt\ns PLAYPAL Mixed.Wad\nq\n");
  ASSERT_EQ(r.status, 0) << r.out;
  std::set<std::string> names, sub;
  for (auto &e : std::filesystem::directory_iterator(dir)) names.insert(e.path().filename().string());
  for (auto &e : std::filesystem::directory_iterator(dir + "/Sub")) sub.insert(e.path().filename().string());
  EXPECT_EQ(names, (std::set<std::string>{"doom2.wad", "out.txt", "Sub", "KEEP.TXT", "Mixed.Wad"}));
  EXPECT_EQ(sub, std::set<std::string>{"Pal.Raw"});
  EXPECT_NE(ReadFile(dir + "/KEEP.TXT").find("The Master Directory"), std::string::npos);
  EXPECT_EQ(ReadBytes(dir + "/Sub/Pal.Raw").size(), 10752u);
}

// The dump's character column shows the PC character set: on a terminal the
// bytes from 127 up as the characters a PC shows for them (in UTF-8), in a
// file the bytes themselves.
TEST(Prompt, DumpShowsPcCharactersOnATerminal) {
  std::string dir = vt::DirWithMiniIwad("dumpterm");
  WadBuilder().Add("HIGH", Bytes{'A', 0x7F, 0x80, 0xB3, 0xDB, 0xE1, 0xF8, 0xFF, 0x0A}).Write(dir + "/P.WAD", "PWAD");
  const std::string out = OnTerminal(dir, {"+reminder1", "-pw", "P.WAD"}, "D HIGH\nD HIGH HIGH.TXT\nQ\n");
  EXPECT_NE(out.find("   A\u2302\u00C7\u2502\u2588\u00DF\u00B0\u00A0 "), std::string::npos) << out;
  EXPECT_EQ(out.find('\x80'), std::string::npos);
  const std::string file = ReadFile(dir + "/HIGH.TXT");
  EXPECT_NE(file.find("   A\x7F\x80\xB3\xDB\xE1\xF8\xFF \n"), std::string::npos);
}

TEST(Prompt, UnwritableAndUnreadableFilesAreFatal) {
  std::string dir = vt::DirWithMiniIwad("fatalfiles");
  const std::pair<std::string, std::string> cases[] = {
      {"I MISSING.RAW LUMP", "error opening input file \"MISSING.RAW\""},
      {"M NODIR/OUT.TXT", "error opening output file \"NODIR/OUT.TXT\""},
      {"L DOOM2.WAD NODIR/OUT.TXT", "error opening output file \"NODIR/OUT.TXT\""},
      {"S PLAYPAL NODIR/X.WAD", "error opening output file \"NODIR/X.WAD\""},
      {"X PLAYPAL NODIR/X.RAW", "error opening output file \"NODIR/X.RAW\""},
      {"B NODIR/X.WAD", "unable to open file \"NODIR/X.WAD\""},
  };
  for (auto &c : cases) {
    auto r = Vek2(dir, {"+reminder1"}, c.first + "\nQ\n");
    EXPECT_EQ(r.status, 5) << c.first;
    EXPECT_NE(r.out.find("\nProgram Error: *** " + c.second + " ***\n"), std::string::npos) << r.out;
    EXPECT_EQ(r.out.find("Goodbye"), std::string::npos);
  }
}

TEST(Prompt, HexDumpWidensOffsetsOnlyBeyond64K) {
  std::string dir = vt::DirWithMiniIwad("bigdump");
  WadBuilder().Add("BIG", Bytes(70000, 'z')).Add("EXACT", Bytes(65536, 'y')).Write(dir + "/P.WAD", "PWAD");
  auto r = Vek2(dir, {"+reminder1", "-pw", "P.WAD"}, "D BIG BIG.TXT\nD EXACT EXACT.TXT\nQ\n");
  ASSERT_EQ(r.status, 0);
  std::string big = ReadFile(dir + "/BIG.TXT");
  EXPECT_NE(big.find("\n00000:  7A 7A"), std::string::npos);
  EXPECT_NE(big.find("\n0FFF0:  7A"), std::string::npos);
  EXPECT_NE(big.find("\n10000:  7A"), std::string::npos);
  EXPECT_NE(big.find("\n11160:  7A 7A"), std::string::npos);
  std::string exact = ReadFile(dir + "/EXACT.TXT");
  EXPECT_NE(exact.find("\n0000:  79"), std::string::npos);
  EXPECT_NE(exact.find("\nFFF0:  79"), std::string::npos);
}

TEST(Pager, ListingsStopEveryScreenful) {
  std::string dir = MakeTempDir("pager");
  WadBuilder w = MiniIwad({"MAP01", "MAP02", "MAP03", "MAP04", "MAP05"});  // 57 lumps
  w.Write(dir + "/DOOM2.WAD", "IWAD");
  const std::string prompt = "[Q to abort, any other key to continue]";
  const std::string erase = std::string(1, '\r').append(prompt.size(), ' ').append(1, '\r');

  // The master listing: 20 entries, a stop, 23 more, a stop, the last 14.
  auto r = Vek2(dir, {"+reminder1"}, "M\n xQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), 3u);
  std::string m = outs[1];
  size_t head = m.find("START____\n") + 10;
  size_t stop1 = m.find(prompt + erase);
  size_t stop2 = m.find(prompt + erase, stop1 + 1);
  ASSERT_NE(stop2, std::string::npos) << m;
  auto lines = [&](size_t from, size_t to) { return std::count(m.begin() + long(from), m.begin() + long(to), '\n'); };
  EXPECT_EQ(lines(head, stop1), 20);
  EXPECT_EQ(lines(stop1, stop2), 23);
  EXPECT_EQ(lines(stop2, m.size()), 14);
  EXPECT_EQ(m.find(prompt, stop2 + 1), std::string::npos);

  // Q at the first stop ends it; the file listing stops first after 18.
  r = Vek2(dir, {"+reminder1"}, "M\nqL DOOM2.WAD\nQQ\n");
  ASSERT_EQ(r.status, 0);
  outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), 4u);
  EXPECT_EQ(outs[1].substr(outs[1].size() - prompt.size() - erase.size()), prompt + erase);
  std::string l = outs[2];
  size_t lhead = l.find("END______\n") + 10;
  EXPECT_EQ(std::count(l.begin() + long(lhead), l.end(), '\n'), 18);
  EXPECT_EQ(l.substr(l.size() - prompt.size() - erase.size()), prompt + erase);
}

TEST(Pager, DumpStopsShowTheShareAndSkipToTheNextEntry) {
  std::string dir = MakeTempDir("dumppager");
  WadBuilder w = MiniIwad({});
  w.Add("DUP", Bytes(640, 'a')).Add("DUP", Bytes(640, 'b'));
  w.Write(dir + "/DOOM2.WAD", "IWAD");
  const std::string erase = "\r" + std::string(68, ' ') + "\r";
  auto r = Vek2(dir, {"+reminder1"}, "D DUP\nsqQ\n");
  ASSERT_EQ(r.status, 0) << r.out;
  auto outs = vt::Commands(r.out);
  ASSERT_EQ(outs.size(), 3u);
  std::string d = outs[1];
  std::string first = "[45% - Q to abort, S to skip this entry, any other key to continue]" + erase;
  std::string second = "[57% - Q to abort, S to skip this entry, any other key to continue]" + erase;
  size_t a = d.find(first), b = d.find("Contents of entry DUP", 1), c = d.find(second);
  ASSERT_TRUE(a != std::string::npos && b != std::string::npos && c != std::string::npos) << d;
  EXPECT_TRUE(a < b && b < c);
  EXPECT_EQ(std::count(d.begin(), d.begin() + long(a), '\n'), 1 + 18);
  EXPECT_EQ(std::count(d.begin() + long(b), d.begin() + long(c), '\n'), 1 + 23);
  EXPECT_EQ(d.substr(d.size() - second.size()), second);  // Q ended the dump there
  EXPECT_EQ(d.find("61 61 61", a), std::string::npos);       // S skipped the rest of the first
}

TEST(Quit, DeletesTheTemporaryFilesOnlyWhenTheFirstExists) {
  std::string dir = vt::DirWithMiniIwad("quit");
  for (const char *n : {"$TMP$1.WAD", "$TMP$2.WAD", "$TMP$32.WAD", "$TMP$33.WAD"}) WriteFile(dir + "/" + n, "t");
  // A temporary file read as a patch is not shown by W.
  WadBuilder().Add("TEMPLUMP", Bytes{1}).Write(dir + "/$TMP$1.WAD", "PWAD");
  auto r = Vek2(dir, {"+reminder1"}, "R $TMP$1.WAD\nW\nQ\n");
  ASSERT_EQ(r.status, 0);
  EXPECT_EQ(vt::Commands(r.out)[2], "DOOM2.WAD             IWAD  (Main wad file)\n");
  for (const char *n : {"$TMP$1.WAD", "$TMP$2.WAD", "$TMP$32.WAD"}) EXPECT_FALSE(FileExists(dir + "/" + n)) << n;
  EXPECT_TRUE(FileExists(dir + "/$TMP$33.WAD"));

  WriteFile(dir + "/$TMP$2.WAD", "t");
  r = Vek2(dir, {"+reminder1"}, "Q\n");
  EXPECT_EQ(r.status, 0);
  EXPECT_TRUE(FileExists(dir + "/$TMP$2.WAD"));
  EXPECT_EQ(vt::Commands(r.out).back(), "Goodbye...\n");
}

TEST(Quit, EndOfInputActsAsQuit) {
  std::string dir = vt::DirWithMiniIwad("eof");
  WriteFile(dir + "/$TMP$1.WAD", "t");
  auto r = Vek2(dir, {"+reminder1"}, "W");  // a last line without its line end still counts
  EXPECT_EQ(r.status, 0);
  EXPECT_NE(r.out.find("IWAD  (Main wad file)\n\n[? for help]> \nGoodbye...\n"), std::string::npos) << r.out;
  EXPECT_FALSE(FileExists(dir + "/$TMP$1.WAD"));
}

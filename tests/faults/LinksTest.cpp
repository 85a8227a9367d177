// Saves through links. A symbolic link survives the save and its target gets
// the new bytes with the permissions and owner the old file had. A hard link
// is a second name of the same file: the save writes into that file, so
// every name shows the new quest and the names stay one file.

#include <sys/stat.h>

#include <cstring>
#include <sstream>

#include "FaultSupport.h"

namespace orba::faults {
namespace {

struct Target {
  Bytes before;
  Bytes after;  // the same apply on a plain copy
};

// Writes the old file at `path` and works out what the apply must make of it.
Target PrepareTarget(const ScratchDir& dir, const std::string& path, int slot, const std::string& edits) {
  Target t;
  if (slot == 0) {
    QuestImage block = SampleBlock(21);
    t.before.assign(block.begin(), block.end());
  } else {
    t.before = SaveDataFile(kSaveDataSize, 21);
  }
  WriteAll(dir / "copy", t.before);
  ChildResult r = RunTool(ApplyFeeArgs(dir / "copy", edits, slot));
  EXPECT_EQ(r.exitCode, 0) << Describe(r);
  t.after = ReadAll(dir / "copy");
  fs::remove(dir / "copy");
  WriteAll(path, t.before);
  return t;
}

TEST(Links, SaveThroughSymbolicLinkWritesTargetAndKeepsLinkAndPermissions) {
  ORBA_REQUIRE_TOOL();
  struct Case {
    const char* what;
    int slot;
    mode_t mode;
  };
  const std::vector<Case> cases = {{"QUE file", 0, 0640}, {"save-data slot 3", 3, 0604}, {"save-data slot 1", 1, 0600}};
  const bool root = geteuid() == 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScratchDir dir;
    fs::create_directory(dir / "data");
    fs::create_directory(dir / "links");
    WriteText(dir / "edits.json", FeeEdits(4321));
    Target t = PrepareTarget(dir, dir / "data/quest", c.slot, dir / "edits.json");
    ASSERT_EQ(chmod((dir / "data/quest").c_str(), c.mode), 0);
    if (root) {
      ASSERT_EQ(chown((dir / "data/quest").c_str(), 1234, 5678), 0);
    }
    // links/second -> links/first -> ../data/quest
    ASSERT_EQ(symlink("../data/quest", (dir / "links/first").c_str()), 0);
    ASSERT_EQ(symlink((dir / "links/first").c_str(), (dir / "links/second").c_str()), 0);

    ChildResult r = RunTool(ApplyFeeArgs(dir / "links/second", dir / "edits.json", c.slot));
    ASSERT_EQ(r.exitCode, 0) << Describe(r);

    EXPECT_EQ(fs::read_symlink(dir / "links/first"), "../data/quest");
    EXPECT_EQ(fs::read_symlink(dir / "links/second"), dir / "links/first");
    EXPECT_TRUE(ReadAll(dir / "data/quest") == t.after);
    struct stat st;
    ASSERT_EQ(lstat((dir / "data/quest").c_str(), &st), 0);
    EXPECT_TRUE(S_ISREG(st.st_mode));
    EXPECT_EQ(st.st_mode & 07777, c.mode);
    if (root) {
      EXPECT_EQ(st.st_uid, 1234u);
      EXPECT_EQ(st.st_gid, 5678u);
    }
    EXPECT_EQ(TempFilesIn(dir / "data"), std::vector<std::string>{});
    EXPECT_EQ(TempFilesIn(dir / "links"), std::vector<std::string>{});
  }
}

TEST(Links, NewQueFileThroughDanglingLinkIsCreatedAtItsTarget) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  Bytes save = SaveDataFile(kSaveDataSize, 22);
  WriteAll(dir / "save.bin", save);
  ASSERT_EQ(symlink("made.que", (dir / "link.que").c_str()), 0);

  ChildResult r = RunTool({"extract", dir / "save.bin", "--slot", "2", "--output", dir / "link.que"});
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(fs::is_symlink(dir / "link.que"));
  Bytes slot2(save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2]),
              save.begin() + static_cast<std::ptrdiff_t>(kSlotOffsets[2] + kQuestImageSize));
  EXPECT_TRUE(ReadAll(dir / "made.que") == slot2);
}

TEST(Links, HardLinkedFileKeepsAllItsNames) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  WriteText(dir / "edits.json", FeeEdits(4321));
  Target t = PrepareTarget(dir, dir / "save.bin", 2, dir / "edits.json");
  ASSERT_EQ(link((dir / "save.bin").c_str(), (dir / "other-name.bin").c_str()), 0);
  struct stat before;
  ASSERT_EQ(stat((dir / "save.bin").c_str(), &before), 0);

  ChildResult r = RunTool(ApplyFeeArgs(dir / "save.bin", dir / "edits.json", 2));
  ASSERT_EQ(r.exitCode, 0) << Describe(r);
  EXPECT_TRUE(ReadAll(dir / "save.bin") == t.after);
  EXPECT_TRUE(ReadAll(dir / "other-name.bin") == t.after);
  struct stat one, other;
  ASSERT_EQ(stat((dir / "save.bin").c_str(), &one), 0);
  ASSERT_EQ(stat((dir / "other-name.bin").c_str(), &other), 0);
  EXPECT_EQ(one.st_ino, before.st_ino);
  EXPECT_EQ(other.st_ino, before.st_ino);
  EXPECT_EQ(one.st_nlink, 2u);
  EXPECT_EQ(TempFilesIn(dir.path()), std::vector<std::string>{});
}

TEST(Links, LinkToSomethingThatIsNotAFileIsAnOpenFailure) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  WriteText(dir / "edits.json", FeeEdits(4321));
  fs::create_directory(dir / "folder");
  ASSERT_EQ(symlink("folder", (dir / "to-folder").c_str()), 0);
  ASSERT_EQ(symlink("/dev/zero", (dir / "to-device").c_str()), 0);
  ASSERT_EQ(symlink("loop-b", (dir / "loop-a").c_str()), 0);
  ASSERT_EQ(symlink("loop-a", (dir / "loop-b").c_str()), 0);
  for (const char* name : {"to-folder", "to-device", "loop-a"}) {
    for (int slot : {0, 2}) {
      SCOPED_TRACE(std::string(name) + ", slot " + std::to_string(slot));
      ChildResult r = RunTool(ApplyFeeArgs(dir / name, dir / "edits.json", slot));
      EXPECT_EQ(r.exitCode, 1) << Describe(r);
      EXPECT_NE(r.output.find(dir / name), std::string::npos) << Describe(r);
    }
  }
  EXPECT_TRUE(fs::is_empty(dir / "folder"));
  EXPECT_TRUE(fs::is_symlink(dir / "to-device"));
  EXPECT_EQ(TempFilesIn(dir.path()), std::vector<std::string>{});
}

// --- Links another user planted in a sticky world-writable folder ---------
//
// With fs.protected_symlinks=1 the kernel refuses to follow such a link for
// anyone but its owner (or the folder's). The tool must meet that refusal as
// a shell's `echo x > L` does: the file is opened through the path as given,
// never through a name the program worked out from the link.

std::string ProtectedSymlinksSetting() {
  std::ifstream in("/proc/sys/fs/protected_symlinks");
  std::string value;
  in >> value;
  return value;
}

struct PlantedLinks {
  std::string victimSave;    // root's save-data file
  std::string victimFolder;  // where a dangling link points
  std::string toSave;        // link to victimSave, owned by another user
  std::string dangling;      // link to victimFolder/made.que, owned by another user
};

// /tmp-like folder (mode 1777, owned by root) holding links owned by an
// unprivileged user that point at root's files.
PlantedLinks PlantLinks(const ScratchDir& dir) {
  PlantedLinks p;
  const uid_t attacker = 41003;
  fs::permissions(dir.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                  fs::perms::others_read | fs::perms::others_exec);
  fs::create_directory(dir / "sticky");
  chmod((dir / "sticky").c_str(), 01777);
  fs::create_directory(dir / "victim");
  p.victimFolder = dir / "victim";
  p.victimSave = dir / "victim/save.bin";
  WriteAll(p.victimSave, SaveDataFile(kSaveDataSize, 40));
  p.toSave = dir / "sticky/link.bin";
  p.dangling = dir / "sticky/link.que";
  symlink(p.victimSave.c_str(), p.toSave.c_str());
  symlink((p.victimFolder + "/made.que").c_str(), p.dangling.c_str());
  lchown(p.toSave.c_str(), attacker, attacker);
  lchown(p.dangling.c_str(), attacker, attacker);
  return p;
}

TEST(Links, KernelRefusesALinkPlantedInAStickyFolderAndSoDoesTheTool) {
  ORBA_REQUIRE_TOOL();
  if (ProtectedSymlinksSetting() != "1") {
    GTEST_SKIP() << "fs.protected_symlinks is " << ProtectedSymlinksSetting()
                 << " here, so the kernel follows every link; "
                    "Links.SaveOpensThePathAsGivenAndResolvesNoLink checks the shape of the open instead";
  }
  if (geteuid() != 0) GTEST_SKIP() << "needs root to plant a link owned by another user";
  ScratchDir dir;
  PlantedLinks p = PlantLinks(dir);
  const Bytes before = ReadAll(p.victimSave);
  WriteText(dir / "edits.json", FeeEdits(4321));
  QuestImage block = SampleBlock(41);
  WriteAll(dir / "quest.que", Bytes(block.begin(), block.end()));
  {
    // What a shell gets for `echo x > L`.
    std::ofstream shell(p.toSave, std::ios::app);
    ASSERT_FALSE(shell.is_open()) << "the kernel followed the planted link";
  }
  const std::vector<std::vector<std::string>> commands = {
      {"apply", p.toSave, dir / "edits.json", "--slot", "1"},
      {"insert", dir / "quest.que", p.toSave, "--slot", "2"},
      {"apply", dir / "quest.que", dir / "edits.json", "--output", p.dangling},
      {"extract", p.victimSave, "--slot", "2", "--output", p.dangling},
  };
  for (const auto& args : commands) {
    SCOPED_TRACE(args[0] + " ... " + args[args.size() - (args[0] == "apply" && args.size() == 5 ? 4 : 1)]);
    ChildResult r = RunTool(args);
    EXPECT_EQ(r.exitCode, 1) << Describe(r);
    EXPECT_NE(r.output.find(std::strerror(EACCES)), std::string::npos) << Describe(r);
    EXPECT_TRUE(ReadAll(p.victimSave) == before) << "root's file changed through the planted link";
    EXPECT_FALSE(fs::exists(p.victimFolder + "/made.que")) << "a file was created through the planted link";
    EXPECT_EQ(TempFilesIn(p.victimFolder), std::vector<std::string>{});
  }
}

// Runs the tool under strace and returns the system calls that name files.
std::optional<std::string> TraceTool(const ScratchDir& dir, const std::vector<std::string>& args, ChildResult& result) {
  const std::string log = dir / "strace.log";
  std::vector<std::string> command = {"strace",
                                      "-f",
                                      "-qq",
                                      "-o",
                                      log,
                                      "-e",
                                      "trace=open,openat,openat2,creat,readlink,readlinkat,rename,renameat,renameat2,"
                                      "link,linkat,unlink,unlinkat,truncate,chmod,chown,lchown",
                                      ToolPath()};
  command.insert(command.end(), args.begin(), args.end());
  ToolHome();
  result = RunInChild([&] {
    const std::string& home = ToolHome();
    setenv("HOME", home.c_str(), 1);
    setenv("XDG_DATA_HOME", (home + "/data").c_str(), 1);
    setenv("ASAN_OPTIONS", "detect_leaks=0", 1);  // LeakSanitizer cannot run under ptrace
    std::vector<char*> argv;
    for (auto& arg : command) argv.push_back(arg.data());
    argv.push_back(nullptr);
    execvp("strace", argv.data());
    _exit(127);
    return 127;
  });
  if (result.exitCode == 127 || !fs::exists(log)) return std::nullopt;
  std::ifstream in(log);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

std::vector<std::string> LinesWith(const std::string& text, const std::string& needle) {
  std::vector<std::string> lines;
  std::istringstream in(text);
  for (std::string line; std::getline(in, line);) {
    if (line.find(needle) != std::string::npos) lines.push_back(line);
  }
  return lines;
}

TEST(Links, SaveOpensThePathAsGivenAndResolvesNoLink) {
  ORBA_REQUIRE_TOOL();
  ScratchDir dir;
  fs::create_directory(dir / "real");
  fs::create_directory(dir / "links");
  WriteAll(dir / "real/save.bin", SaveDataFile(kSaveDataSize, 42));
  WriteText(dir / "edits.json", FeeEdits(4321));
  ASSERT_EQ(symlink("../real/save.bin", (dir / "links/first").c_str()), 0);
  ASSERT_EQ(symlink((dir / "links/first").c_str(), (dir / "links/second").c_str()), 0);
  ASSERT_EQ(symlink("../real/made.que", (dir / "links/dangling").c_str()), 0);

  struct Case {
    std::vector<std::string> args;
    std::string link;      // the path the tool was given
    std::string realFile;  // where the link leads
  };
  const std::vector<Case> cases = {
      {{"apply", dir / "links/second", dir / "edits.json", "--slot", "1"}, dir / "links/second", "real/save.bin"},
      {{"extract", dir / "real/save.bin", "--slot", "2", "--output", dir / "links/dangling"},
       dir / "links/dangling",
       "real/made.que"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.args[0]);
    ChildResult r;
    std::optional<std::string> trace = TraceTool(dir, c.args, r);
    if (!trace) GTEST_SKIP() << "strace cannot run here: " << Describe(r);
    if (trace->find("PTRACE") != std::string::npos || trace->empty()) {
      GTEST_SKIP() << "strace cannot trace here: " << *trace;
    }
    ASSERT_EQ(r.exitCode, 0) << Describe(r) << *trace;
    // The path as given is what the kernel is asked to open (and, for a new
    // file, to create), with no link resolved by the program on the way.
    std::vector<std::string> opens = LinesWith(*trace, "\"" + c.link + "\"");
    ASSERT_FALSE(opens.empty()) << *trace;
    bool openedForWriting = false;
    for (const std::string& line : opens) {
      EXPECT_EQ(line.find("readlink"), std::string::npos) << "the program read the link itself: " << line;
      EXPECT_EQ(line.find("rename"), std::string::npos) << line;
      if (line.find("open") != std::string::npos && line.find("O_RDWR") != std::string::npos) openedForWriting = true;
    }
    EXPECT_TRUE(openedForWriting) << *trace;
    // Nothing names the real file by a path the program made up; the rename
    // happens inside the folder the kernel reported for the open file.
    for (const std::string& line : LinesWith(*trace, "(AT_FDCWD, \"" + (dir / c.realFile) + "\"")) {
      ADD_FAILURE() << "the real file was named by path: " << line;
    }
    EXPECT_FALSE(LinesWith(*trace, "renameat").empty()) << *trace;
    for (const std::string& line : LinesWith(*trace, "rename(")) ADD_FAILURE() << "rename by path: " << line;
  }
  EXPECT_TRUE(fs::is_symlink(dir / "links/dangling"));
  EXPECT_TRUE(fs::is_regular_file(dir / "real/made.que"));
  std::printf("fs.protected_symlinks is %s here: the shape of the open was checked under strace%s\n",
              ProtectedSymlinksSetting().c_str(),
              ProtectedSymlinksSetting() == "1" ? " (and the kernel's refusal by the test above)" : "");
}

}  // namespace
}  // namespace orba::faults

// A save interrupted at every step: through the writer's file-system interface with one call
// failing or the process "crashing" there, and on the real file system with the process killed
// before each named step. Whatever happens, the family file's name holds the old or the new
// tree, whole, and the previous backup stays until a newer one replaces it.
#include "gedcom/GEDCOMwrite.h"
#include "WriterTestSupport.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace writer_test;

namespace {

namespace fs = std::filesystem;

// Files in memory with the durability of a disk: data written is lost in a crash until the
// file is synced; a rename or a link is durable at once.
class MemoryFileSystem final : public IGedcomFileSystem {
 public:
  struct Inode {
    std::string data;
    std::size_t synced = 0;
    std::uint64_t number = 0;
  };
  enum class Fault { Fail, Crash };

  std::map<fs::path, std::shared_ptr<Inode>> names;
  Fault fault = Fault::Fail;
  int faultAt = 0;  // the call (counted from 1) that fails or crashes; 0: none
  int calls = 0;
  bool crashed = false;
  std::map<fs::path, std::string> atCrash;  // what the disk held after the crash
  std::set<std::string> kinds;               // the kinds of calls made

  void Put(const fs::path& name, const std::string& data) {
    auto inode = std::make_shared<Inode>();
    inode->data = data;
    inode->synced = data.size();
    inode->number = ++inodes_;
    names[name] = inode;
  }
  std::map<fs::path, std::string> Disk() const {
    if (crashed) return atCrash;
    std::map<fs::path, std::string> disk;
    for (const auto& [name, inode] : names) disk[name] = inode->data;
    return disk;
  }

  class File final : public IGedcomOutputFile {
   public:
    File(MemoryFileSystem& owner, fs::path path, std::shared_ptr<Inode> inode)
        : owner_(owner), path_(std::move(path)), inode_(std::move(inode)) {}
    const fs::path& Path() const override { return path_; }
    void Write(std::string_view bytes) override {
      if (!owner_.Proceed("write")) throw EInOutError("write failed", 28);
      inode_->data.append(bytes);
    }
    void SyncAndClose() override {
      if (!owner_.Proceed("sync")) throw EInOutError("sync failed", 5);
      inode_->synced = inode_->data.size();
    }

   private:
    MemoryFileSystem& owner_;
    fs::path path_;
    std::shared_ptr<Inode> inode_;
  };

  std::unique_ptr<IGedcomOutputFile> CreateTemporary(const fs::path& target) override {
    if (!Proceed("create")) throw EInOutError("create failed", 28);
    fs::path name = target;
    name += ".tmp-1-" + std::to_string(created_++);
    Put(name, "");
    return std::make_unique<File>(*this, name, names[name]);
  }
  bool Exists(const fs::path& path) override { return names.count(path) > 0; }
  void Rename(const fs::path& from, const fs::path& to) override {
    if (!Proceed("rename") || !names.count(from)) throw EInOutError("rename failed", 5);
    names[to] = names[from];
    names.erase(from);
  }
  void LinkOrCopy(const fs::path& from, const fs::path& to) override {
    if (!Proceed("link") || !names.count(from) || names.count(to)) throw EInOutError("link failed", 5);
    names[to] = names[from];
  }
  std::optional<TGedcomFileIdentity> Identity(const fs::path& path) override {
    auto found = names.find(path);
    if (found == names.end()) return std::nullopt;
    return TGedcomFileIdentity{1, found->second->number, static_cast<std::int64_t>(found->second->data.size()), 0};
  }
  void Remove(const fs::path& path) noexcept override {
    if (Proceed("remove")) names.erase(path);
  }
  void SyncFolder(const fs::path&) noexcept override { Proceed("sync-folder"); }

 private:
  // Counts the call; false when it fails or the process is gone.
  bool Proceed(const char* kind) noexcept {
    if (crashed) return false;
    ++calls;
    kinds.insert(kind);
    if (calls != faultAt) return true;
    if (fault == Fault::Crash) {
      crashed = true;
      for (const auto& [name, inode] : names) atCrash[name] = inode->data.substr(0, inode->synced);
    }
    return false;
  }

  std::uint64_t inodes_ = 0;
  int created_ = 0;
};

bool IsTemporary(const fs::path& name) { return name.filename().string().find(".tmp-") != std::string::npos; }

struct TBefore {
  const char* name;
  bool family;  // the family file exists before the save
  bool backup;  // and its backup
};
constexpr TBefore Befores[] = {
    {"file and backup", true, true},
    {"file only", true, false},
    {"backup only", false, true},
    {"empty folder", false, false},
};

class SaveFaultTest : public KitchenSinkTest {
 protected:
  SaveFaultTest() {
    TGedcomWriteOptions options = Options();
    WriteGEDCOMToString(tree_, "family.ged", options);  // gives every person a GUID
    newTree_ = WriteGEDCOMToString(tree_, "family.ged", options);
  }

  // The state after a save that was stopped or failed: the name holds the old or the new tree
  // whole, the older backup stays until the old file replaces it, and nothing but temporaries
  // is left beside them.
  void ExpectSafe(const std::map<fs::path, std::string>& disk, const TBefore& before, const std::string& context) {
    auto file = disk.find(file_);
    auto backup = disk.find(backup_);
    if (before.family) {
      ASSERT_NE(file, disk.end()) << context;
      EXPECT_TRUE(file->second == old_ || file->second == newTree_) << context;
    } else if (file != disk.end()) {
      EXPECT_EQ(file->second, newTree_) << context;
    }
    const bool replaced = file != disk.end() && file->second == newTree_;
    if (before.family && replaced) {
      ASSERT_NE(backup, disk.end()) << context;
      EXPECT_EQ(backup->second, old_) << context;
    } else if (before.backup) {
      ASSERT_NE(backup, disk.end()) << context;
      if (before.family)
        EXPECT_TRUE(backup->second == older_ || backup->second == old_) << context;
      else
        EXPECT_EQ(backup->second, older_) << context;
    } else if (backup != disk.end()) {
      EXPECT_EQ(backup->second, old_) << context;
    }
    for (const auto& [name, data] : disk)
      if (name != file_ && name != backup_) EXPECT_TRUE(IsTemporary(name)) << context << ": " << name;
  }

  void Prepare(MemoryFileSystem& files, const TBefore& before) {
    if (before.family) files.Put(file_, old_);
    if (before.backup) files.Put(backup_, older_);
  }

  const fs::path file_ = "/home/anna/family.ged";
  const fs::path backup_ = "/home/anna/family.ged.backup";
  const std::string old_ = "0 HEAD\r\n1 NOTE the file as it was\r\n0 TRLR\r\n";
  const std::string older_ = "0 HEAD\r\n1 NOTE the backup before it\r\n0 TRLR\r\n";
  std::string newTree_;
};

TEST_F(SaveFaultTest, EveryCallFailingOrCrashingInTurnLeavesAWholeTreeUnderTheName) {
  for (const TBefore& before : Befores) {
    for (auto fault : {MemoryFileSystem::Fault::Fail, MemoryFileSystem::Fault::Crash}) {
      const char* faultName = fault == MemoryFileSystem::Fault::Fail ? "failing" : "crashing";
      std::set<std::string> kindsSeen;
      int steps = 0;
      for (int at = 1;; ++at) {
        const std::string context = std::string(before.name) + ", call " + std::to_string(at) + " " + faultName;
        MemoryFileSystem files;
        Prepare(files, before);
        files.fault = fault;
        files.faultAt = at;
        TGedcomWriteOptions options = Options();
        options.fileSystem = &files;
        bool threw = false;
        try {
          WriteGEDCOM(tree_, file_, options);
        } catch (const EInOutError&) {
          threw = true;
        }
        if (files.calls < at) {
          // The save made fewer calls: it went through untouched.
          EXPECT_FALSE(threw) << context;
          EXPECT_EQ(files.Disk().at(file_), newTree_) << context;
          break;
        }
        ++steps;
        kindsSeen.insert(files.kinds.begin(), files.kinds.end());
        const std::map<fs::path, std::string> disk = files.Disk();
        ExpectSafe(disk, before, context);
        if (fault == MemoryFileSystem::Fault::Fail) {
          // A failure is reported (only the clean-up's own calls may fail unnoticed) and its
          // temporaries go.
          if (!threw) EXPECT_EQ(disk.at(file_), newTree_) << context;
          for (const auto& [name, data] : disk) EXPECT_FALSE(IsTemporary(name)) << context << ": " << name;
          continue;
        }
        // The next save after the crash, on what the disk kept, puts the new tree in place and
        // what the name held before it into the backup.
        MemoryFileSystem next;
        for (const auto& [name, data] : disk) next.Put(name, data);
        TGedcomWriteOptions again = Options();
        again.fileSystem = &next;
        WriteGEDCOM(tree_, file_, again);
        EXPECT_EQ(next.Disk().at(file_), newTree_) << context;
        if (disk.count(file_))
          EXPECT_EQ(next.Disk().at(backup_), disk.at(file_)) << context;
        else if (before.backup)
          EXPECT_EQ(next.Disk().at(backup_), older_) << context;
      }
      EXPECT_GE(steps, before.family ? 7 : 5) << before.name << " " << faultName;
      std::set<std::string> wanted = {"create", "write", "sync", "rename", "remove", "sync-folder"};
      if (before.family) wanted.insert("link");
      if (fault == MemoryFileSystem::Fault::Fail)
        for (const std::string& kind : wanted) EXPECT_TRUE(kindsSeen.count(kind)) << before.name << ": " << kind;
    }
  }
}

TEST_F(SaveFaultTest, AFileChangedOnDiskIsNotReplaced) {
  MemoryFileSystem files;
  files.Put(file_, old_);
  files.Put(backup_, older_);
  TGedcomWriteOptions options = Options();
  options.fileSystem = &files;
  options.expectedOnDisk = files.Identity(file_);
  files.Put(file_, "0 HEAD\r\n1 NOTE another program's version\r\n0 TRLR\r\n");
  EXPECT_THROW(WriteGEDCOM(tree_, file_, options), EGedcomFileChanged);
  EXPECT_EQ(files.Disk().at(file_), "0 HEAD\r\n1 NOTE another program's version\r\n0 TRLR\r\n");
  EXPECT_EQ(files.Disk().at(backup_), older_);
  EXPECT_EQ(files.Disk().size(), 2u);
  // Unchanged, or missing, it is saved.
  options.expectedOnDisk = files.Identity(file_);
  WriteGEDCOM(tree_, file_, options);
  EXPECT_EQ(files.Disk().at(file_), newTree_);
  files.names.erase(file_);
  WriteGEDCOM(tree_, file_, options);
  EXPECT_EQ(files.Disk().at(file_), newTree_);
}

// ---------------------------------------------------------------------------------------
// The real file system, with the process killed before each step

class KilledSaveTest : public SaveFaultTest {
 protected:
  KilledSaveTest() {
    folder_ = fs::temp_directory_path() / ("zelm-killed-save-" + std::to_string(::getpid()));
    fs::remove_all(folder_);
    fs::create_directories(folder_);
    realFile_ = folder_ / "family.ged";
    realBackup_ = folder_ / "family.ged.backup";
  }
  ~KilledSaveTest() override { fs::remove_all(folder_); }

  std::map<fs::path, std::string> Disk() const {
    std::map<fs::path, std::string> disk;
    for (const auto& entry : fs::directory_iterator(folder_))
      disk[file_.parent_path() / entry.path().filename()] = ReadAll(entry.path());
    return disk;
  }
  void Put(const fs::path& path, const std::string& data) {
    std::ofstream(path, std::ios::binary) << data;
    // An hour old, as a file saved before is: a new file is newer by its time stamp.
    fs::last_write_time(path, fs::file_time_type::clock::now() - std::chrono::hours(1));
  }
  // Saves in a child process that kills itself before `step`; true when it was killed.
  bool SaveKilledBefore(const char* step) {
    std::fflush(nullptr);
    pid_t child = ::fork();
    if (child == 0) {
      ::setenv(SaveStopVariable, step, 1);
      try {
        WriteGEDCOM(tree_, realFile_, Options());
      } catch (...) {
        ::_exit(1);
      }
      ::_exit(0);
    }
    int status = 0;
    ::waitpid(child, &status, 0);
    return WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
  }

  fs::path folder_, realFile_, realBackup_;
};

TEST_F(KilledSaveTest, AKillBeforeEachStepLeavesAWholeTreeAndTheNextOpeningFindsTheNewOne) {
  const char* steps[] = {"create", "write", "sync", "link", "backup", "rename", "sync-folder"};
  for (const TBefore& before : Befores) {
    for (const char* step : steps) {
      const std::string context = std::string(before.name) + ", killed before " + step;
      fs::remove_all(folder_);
      fs::create_directories(folder_);
      if (before.family) Put(realFile_, old_);
      if (before.backup) Put(realBackup_, older_);
      const bool killed = SaveKilledBefore(step);
      const bool reached = before.family || (std::string(step) != "link" && std::string(step) != "backup");
      EXPECT_EQ(killed, reached) << context;
      ExpectSafe(Disk(), before, context);

      // The next opening: a whole newer copy is offered and, taken, becomes the file with the
      // old one as its backup; what is left of the save goes.
      if (std::optional<fs::path> unfinished = FindUnfinishedSave(realFile_)) {
        EXPECT_EQ(ReadAll(*unfinished), newTree_) << context;
        RemoveStaleSaveTemporaries(realFile_);
        EXPECT_TRUE(fs::exists(*unfinished)) << context;
        FinishUnfinishedSave(*unfinished, realFile_);
        EXPECT_EQ(ReadAll(realFile_), newTree_) << context;
        if (before.family) EXPECT_EQ(ReadAll(realBackup_), old_) << context;
      }
      RemoveStaleSaveTemporaries(realFile_);
      std::map<fs::path, std::string> disk = Disk();
      ExpectSafe(disk, before, context);
      for (const auto& [name, data] : disk) EXPECT_FALSE(IsTemporary(name)) << context << ": " << name;
      // Killed after the new file was synced, the new tree is never lost.
      if (std::string(step) == "link" || std::string(step) == "backup" || std::string(step) == "rename" ||
          std::string(step) == "sync-folder" || !killed)
        EXPECT_EQ(ReadAll(realFile_), newTree_) << context;
    }
  }
}

TEST_F(KilledSaveTest, TheCleanUpKeepsTemporariesOfRunningProcessesAndWholeNewerCopies) {
  Put(realFile_, old_);
  // A process that is gone for certain: a child that has ended and been waited for.
  pid_t gone = ::fork();
  if (gone == 0) ::_exit(0);
  ::waitpid(gone, nullptr, 0);
  const std::string dead = std::to_string(gone);
  const std::string alive = std::to_string(::getppid());
  const fs::path partial = folder_ / ("family.ged.tmp-" + dead + "-0");
  const fs::path whole = folder_ / ("family.ged.tmp-" + dead + "-1");
  const fs::path wholeButOlder = folder_ / ("family.ged.tmp-" + dead + "-2");
  const fs::path secondName = folder_ / ("family.ged.tmp-" + dead + "-3.backup");
  const fs::path running = folder_ / ("family.ged.tmp-" + alive + "-0");
  const fs::path otherFile = folder_ / "other.ged.tmp-1-0";
  std::ofstream(partial, std::ios::binary) << "0 HEAD\r\n1 NOTE cut";
  std::ofstream(whole, std::ios::binary) << newTree_;
  std::ofstream(running, std::ios::binary) << "0 HEAD\r\n";
  std::ofstream(otherFile, std::ios::binary) << "0 HEAD\r\n";
  Put(wholeButOlder, newTree_);
  fs::last_write_time(wholeButOlder, fs::file_time_type::clock::now() - std::chrono::hours(2));
  fs::create_hard_link(realFile_, secondName);

  EXPECT_EQ(FindUnfinishedSave(realFile_), whole);
  RemoveStaleSaveTemporaries(realFile_);
  EXPECT_FALSE(fs::exists(partial));
  EXPECT_FALSE(fs::exists(wholeButOlder));
  EXPECT_FALSE(fs::exists(secondName));
  EXPECT_TRUE(fs::exists(whole));
  EXPECT_TRUE(fs::exists(running));
  EXPECT_TRUE(fs::exists(otherFile));
  EXPECT_EQ(ReadAll(realFile_), old_);

  // A save makes the family file newer: the old copy goes at the next clean-up.
  WriteGEDCOM(tree_, realFile_, Options());
  RemoveStaleSaveTemporaries(realFile_);
  EXPECT_FALSE(fs::exists(whole));
  EXPECT_EQ(FindUnfinishedSave(realFile_), std::nullopt);
}

TEST_F(KilledSaveTest, ASaveKeepsTheBackupWhenTheFamilyFileIsMissingAndLinksTheOldFileAsBackup) {
  Put(realBackup_, older_);
  WriteGEDCOM(tree_, realFile_, Options());
  EXPECT_EQ(ReadAll(realBackup_), older_);
  EXPECT_EQ(ReadAll(realFile_), newTree_);
  // The next save makes the file as it was the backup: the same file, not a copy.
  const std::optional<TGedcomFileIdentity> before = FileIdentity(realFile_);
  WriteGEDCOM(tree_, realFile_, Options());
  ASSERT_TRUE(before);
  EXPECT_TRUE(FileIdentity(realBackup_)->SameFile(*before));
  EXPECT_FALSE(FileIdentity(realFile_)->SameFile(*before));
}

TEST_F(KilledSaveTest, ASaveByRootKeepsTheOwnerGroupAndModeOfTheFile) {
  if (::geteuid() != 0) GTEST_SKIP() << "only root may give a file to another user";
  Put(realFile_, old_);
  ASSERT_EQ(::chown(realFile_.c_str(), 4321, 4322), 0);
  ASSERT_EQ(::chmod(realFile_.c_str(), 0640), 0);
  Put(realBackup_, older_);
  ASSERT_EQ(::chown(realBackup_.c_str(), 4323, 4324), 0);
  WriteGEDCOM(tree_, realFile_, Options());
  struct stat file {}, backup {};
  ASSERT_EQ(::stat(realFile_.c_str(), &file), 0);
  ASSERT_EQ(::stat(realBackup_.c_str(), &backup), 0);
  EXPECT_EQ(file.st_uid, 4321u);
  EXPECT_EQ(file.st_gid, 4322u);
  EXPECT_EQ(file.st_mode & 07777, 0640u);
  // The backup is the file as it was, with its own owner.
  EXPECT_EQ(backup.st_uid, 4321u);
  EXPECT_EQ(ReadAll(realBackup_), old_);
}

}  // namespace

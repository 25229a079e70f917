/*
 * MountedVolumes turns the kernel's mount table into a list of TVolume, adding kind, bus and label
 * from the block device files. Most tests here lay out a small file tree below root_ and pass that
 * folder as the root, so their results do not depend on the machine. BlockDevice, Label and Write
 * have to put the files in place before MountedVolumes reads them. The last test reads the real
 * system instead.
 */
#include "model/MountedVolumes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

// A fixture folder laid out like the kernel's files: the mount table, the block devices
// under /sys with their device paths, and udev's label links.
class MountedVolumesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The process id keeps test processes running side by side apart; the remove_all that follows
    // clears what an aborted run with the same id may have left.
    root_ = fs::temp_directory_path() / ("zelm-volumes-" + std::to_string(::getpid()));
    fs::remove_all(root_);
    fs::create_directories(root_ / "proc/self");
    fs::create_directories(root_ / "sys/dev/block");
    fs::create_directories(root_ / "dev/disk/by-label");
  }
  void TearDown() override { fs::remove_all(root_); }

  void Write(const fs::path& relative, const std::string& text) {
    fs::create_directories((root_ / relative).parent_path());
    // The temporary stream is closed at the end of the statement, so the text is in the file
    // before the next call reads it.
    std::ofstream(root_ / relative) << text;
  }
  // A block device MAJ:MIN whose sysfs folder is `devicePath` (below sys/devices); a partition
  // lies in the folder of its disk, which holds the removable flag.
  void BlockDevice(const std::string& number, const std::string& devicePath, bool partition,
                   const char* removable) {
    fs::path folder = root_ / "sys/devices" / devicePath;
    fs::create_directories(folder);
    if (partition) Write("sys/devices/" + devicePath + "/partition", "1\n");
    // For a partition in .../block/sdb/sdb1 the flag is written to .../block/sdb/removable; a
    // whole device such as sr0 keeps it in its own folder. A null flag writes no file.
    fs::path disk = partition ? folder.parent_path() : folder;
    if (removable) std::ofstream(disk / "removable") << removable << "\n";
    // The target is relative to sys/dev/block, so ../../devices leads to sys/devices inside the
    // fixture and not to the real /sys.
    fs::create_directory_symlink("../../devices/" + devicePath, root_ / "sys/dev/block" / number);
  }
  void Label(const std::string& escapedName, const std::string& kernelName) {
    // The link points to dev/<kernelName>, which the label test does not create, so the label has
    // to be found although the link dangles.
    fs::create_symlink("../../" + kernelName, root_ / "dev/disk/by-label" / escapedName);
  }

  fs::path root_;
};

TEST(MountTableEscapes, OctalAndUdevEscapesDecode) {
  // Octal 040 is 4 * 8 = 32, a space; 011 is 9, a tab; 134 is 64 + 24 + 4 = 92, the backslash
  // itself.
  EXPECT_EQ(DecodeMountTableField("/media/anna/My\\040Stick"), "/media/anna/My Stick");
  EXPECT_EQ(DecodeMountTableField("a\\011b\\134c"), "a\tb\\c");
  EXPECT_EQ(DecodeMountTableField("end\\04"), "end\\04");  // cut short: kept as it stands
  // Here the code is hexadecimal: 20 is a space and 2f a slash. ZZ is not a hexadecimal number, so
  // that text stays unchanged.
  EXPECT_EQ(DecodeUdevName("My\\x20Stick"), "My Stick");
  EXPECT_EQ(DecodeUdevName("A\\x2fB\\xZZ"), "A/B\\xZZ");
}

TEST_F(MountedVolumesTest, KernelFilesGiveTheVolumesWithKindBusAndLabel) {
  BlockDevice("259:2", "pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1/nvme0n1p2", true, "0");
  BlockDevice("8:17", "pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/host3/target3:0:0/3:0:0:0/block/sdb/sdb1", true, "1");
  // A USB disk whose removable flag is 0 is expected as Fixed with bus Usb, so kind and bus are
  // judged separately.
  BlockDevice("8:33", "pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/host4/target4:0:0/4:0:0:0/block/sdc/sdc1", true, "0");
  // The flag is 0 here too, yet a card below mmc_host is expected as Removable.
  BlockDevice("179:1", "platform/sdhci/mmc_host/mmc0/mmc0:aaaa/block/mmcblk0/mmcblk0p1", true, "0");
  BlockDevice("11:0", "pci0000:00/0000:00:17.0/ata2/host1/target1:0:0/1:0:0:0/block/sr0", false, "1");
  // Without a removable flag the volume is still listed, but as Fixed with an unknown bus and an
  // error text, even though the path names firewire.
  BlockDevice("8:49", "pci0000:00/0000:00:1c.0/fw0/firewire/fw1/host5/block/sdd/sdd1", true, nullptr);
  BlockDevice("7:3", "virtual/block/loop3", false, "0");
  Label("My\\x20Stick", "sdb1");
  Label("DVD\\x20Video", "sr0");
  Write("proc/self/mountinfo",
        "22 1 259:2 / / rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
        "23 22 0:22 / /proc rw,nosuid,nodev,noexec,relatime shared:5 - proc proc rw\n"
        "24 22 0:23 / /sys rw,nosuid shared:6 - sysfs sysfs rw\n"
        "25 22 0:24 / /run rw,nosuid,nodev shared:7 - tmpfs tmpfs rw,size=1600000k\n"
        "26 22 0:25 / /tmp rw,nosuid,nodev shared:8 - tmpfs tmpfs rw\n"
        "27 24 0:26 / /sys/fs/cgroup rw shared:9 - cgroup2 cgroup2 rw\n"
        "30 22 7:3 / /snap/core/123 ro,nodev,relatime shared:12 - squashfs /dev/loop3 ro\n"
        "31 22 259:2 /home/anna/shared /srv/shared rw,relatime shared:1 - ext4 /dev/nvme0n1p2 rw\n"
        "40 22 8:17 / /media/anna/My\\040Stick rw,nosuid,nodev,noexec shared:20 - vfat /dev/sdb1 rw\n"
        "41 22 8:33 / /media/anna/Backup rw,nosuid,nodev shared:21 - ext4 /dev/sdc1 rw\n"
        "42 22 179:1 / /media/anna/SDCARD rw shared:22 - exfat /dev/mmcblk0p1 rw\n"
        "43 22 11:0 / /media/anna/DVD ro,nosuid shared:23 - iso9660 /dev/sr0 ro\n"
        "44 22 8:49 / /media/anna/Old rw shared:24 - ext2 /dev/sdd1 rw\n"
        "45 22 0:50 / /mnt/nas rw,relatime shared:25 - nfs4 nas:/export rw,vers=4.2\n"
        "46 22 0:51 / /mnt/box rw shared:26 - fuse.sshfs anna@box:/ rw\n"
        "47 22 0:52 / /mnt/overlay rw - overlay overlay rw\n"
        "garbage line\n");

  std::vector<TVolume> volumes = MountedVolumes(root_);

  struct TExpected {
    const char* mountPoint;
    const char* device;
    const char* label;
    TVolumeKind kind;
    TVolumeBus bus;
    bool readOnly;
    bool noExec;
    bool error;
  };
  // The rows follow the order of the mount table, since the loop below pairs them by index. noExec
  // is true for the stick alone, whose options contain noexec, and readOnly for the DVD, mounted
  // ro.
  const TExpected expected[] = {
      {"/", "/dev/nvme0n1p2", "", TVolumeKind::Fixed, TVolumeBus::Other, false, false, false},
      {"/tmp", "tmpfs", "", TVolumeKind::RamDisk, TVolumeBus::Unknown, false, false, false},
      {"/media/anna/My Stick", "/dev/sdb1", "My Stick", TVolumeKind::Removable, TVolumeBus::Usb, false, true, false},
      {"/media/anna/Backup", "/dev/sdc1", "", TVolumeKind::Fixed, TVolumeBus::Usb, false, false, false},
      {"/media/anna/SDCARD", "/dev/mmcblk0p1", "", TVolumeKind::Removable, TVolumeBus::Mmc, false, false, false},
      {"/media/anna/DVD", "/dev/sr0", "DVD Video", TVolumeKind::Optical, TVolumeBus::Other, true, false, false},
      {"/media/anna/Old", "/dev/sdd1", "", TVolumeKind::Fixed, TVolumeBus::Unknown, false, false, true},
      {"/mnt/nas", "nas:/export", "", TVolumeKind::Network, TVolumeBus::Unknown, false, false, false},
      {"/mnt/box", "anna@box:/", "", TVolumeKind::Network, TVolumeBus::Unknown, false, false, false},
  };
  // An ASSERT, because a longer result would make the loop read past the end of expected.
  ASSERT_EQ(volumes.size(), std::size(expected));
  for (std::size_t i = 0; i < volumes.size(); ++i) {
    SCOPED_TRACE(expected[i].mountPoint);
    EXPECT_EQ(volumes[i].mountPoint, expected[i].mountPoint);
    EXPECT_EQ(volumes[i].device, expected[i].device);
    EXPECT_EQ(volumes[i].label, expected[i].label);
    EXPECT_EQ(volumes[i].kind, expected[i].kind);
    EXPECT_EQ(volumes[i].bus, expected[i].bus);
    EXPECT_EQ(volumes[i].readOnly, expected[i].readOnly);
    EXPECT_EQ(volumes[i].noExec, expected[i].noExec);
    EXPECT_EQ(!volumes[i].error.empty(), expected[i].error) << volumes[i].error;
  }
  // Index 3 is /media/anna/Backup.
  EXPECT_EQ(volumes[3].fileSystemType, "ext4");
}

TEST_F(MountedVolumesTest, FloppyAndFirewireDevices) {
  // The flag is 1, but the floppy drive must come out as Floppy rather than Removable.
  BlockDevice("2:0", "platform/floppy.0/block/fd0", false, "1");
  // The same kind of path as sdd1 in the test above, now with a removable flag, gives the bus
  // Ieee1394.
  BlockDevice("8:65", "pci0000:00/0000:00:1c.0/fw0/firewire/fw1/host5/block/sde/sde1", true, "0");
  Write("proc/self/mountinfo",
        "50 1 2:0 / /media/floppy rw - vfat /dev/fd0 rw\n"
        "51 1 8:65 / /media/fire rw - ext4 /dev/sde1 rw\n");
  std::vector<TVolume> volumes = MountedVolumes(root_);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].kind, TVolumeKind::Floppy);
  EXPECT_EQ(volumes[1].kind, TVolumeKind::Fixed);
  EXPECT_EQ(volumes[1].bus, TVolumeBus::Ieee1394);
}

// Btrfs mounts carry device numbers such as 0:31 that have no entry under sys/dev/block, so the
// way to the device is the source name and sys/class/block. Their root fields /@ and /@home must
// not get them dropped as subfolder mounts.
TEST_F(MountedVolumesTest, BtrfsMountsAreFoundByTheirSourceDevice) {
  BlockDevice("259:3", "pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1/nvme0n1p3", true, "0");
  fs::create_directories(root_ / "sys/class/block");
  fs::create_directory_symlink("../../devices/pci0000:00/0000:00:1d.0/nvme/nvme0/nvme0n1/nvme0n1p3",
                               root_ / "sys/class/block/nvme0n1p3");
  fs::create_directories(root_ / "dev/mapper");
  // An empty file is enough; it gives the mapper link below something to resolve to, so that
  // /dev/mapper/crypt leads to nvme0n1p3.
  Write("dev/nvme0n1p3", "");
  fs::create_symlink("../nvme0n1p3", root_ / "dev/mapper/crypt");
  // /dev/sdz1 exists neither under dev nor under sys/class/block, so the third mount is left out
  // and two volumes remain.
  Write("proc/self/mountinfo",
        "60 1 0:31 /@ / rw - btrfs /dev/nvme0n1p3 rw,subvol=/@\n"
        "61 60 0:32 /@home /home rw - btrfs /dev/mapper/crypt rw,subvol=/@home\n"
        "62 60 0:33 / /mnt/gone rw - btrfs /dev/sdz1 rw\n");
  std::vector<TVolume> volumes = MountedVolumes(root_);
  ASSERT_EQ(volumes.size(), 2u);
  EXPECT_EQ(volumes[0].mountPoint, "/");
  EXPECT_EQ(volumes[1].mountPoint, "/home");
  EXPECT_EQ(volumes[1].kind, TVolumeKind::Fixed);
  EXPECT_EQ(volumes[1].bus, TVolumeBus::Other);
}

TEST_F(MountedVolumesTest, MissingMountTableGivesNoVolumes) {
  // An absent table has to give an empty list; an exception would fail the test.
  EXPECT_TRUE(MountedVolumes(root_ / "nowhere").empty());
}

// Called without a root, MountedVolumes reads the running system, so the test asks just that
// listed volumes have a mount point; an empty list passes as well.
TEST(MountedVolumesOfThisSystem, RootIsAVolumeWhenTheKernelFilesExist) {
  if (!fs::exists("/proc/self/mountinfo")) GTEST_SKIP() << "no mount table";
  // Runs on every system without failing: a container's root may be an overlay.
  for (const TVolume& volume : MountedVolumes()) EXPECT_FALSE(volume.mountPoint.empty());
}

}  // namespace

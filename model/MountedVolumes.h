#pragma once
// The mounted volumes of the system, as the drive lists show them: read from the kernel's own
// files (the mount table of the process, the block devices under /sys and udev's label links),
// which need neither a daemon nor a system bus.
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

enum class TVolumeKind { Fixed, Removable, Floppy, Optical, Network, RamDisk };
enum class TVolumeBus { Usb, Ieee1394, Mmc, Other, Unknown };

struct TVolume {
  std::string mountPoint;      // "/media/anna/My Stick" (escapes of the mount table decoded)
  std::string device;          // the mount source: "/dev/sdb1", "server:/export", "tmpfs"
  std::string fileSystemType;  // "vfat", "nfs4", ...
  std::string label;           // the file system's label; empty when it has none
  TVolumeKind kind = TVolumeKind::Fixed;
  TVolumeBus bus = TVolumeBus::Unknown;
  bool readOnly = false;
  bool noExec = false;
  // Why the device could not be examined (its kind and bus are then guesses); empty normally.
  std::string error;
};

// The volumes of the mount table `root`/proc/self/mountinfo, in its order: mounts of block
// devices (those with an entry under `root`/sys/dev/block, or, for btrfs and others that
// number their mounts themselves, a mount source whose device is under /sys/class/block;
// squashfs images excepted; a mount of the same number again, as by a bind mount, is listed
// once), of network file systems (nfs, nfs4,
// cifs, smb3, smbfs, sshfs, davfs) and RAM disks (tmpfs and ramfs outside /run, /dev and
// /sys). Virtual file systems (proc, sysfs, cgroup, overlay, ...) are none. An unreadable
// mount table gives an empty list. `root` is "/" but for tests on a fixture folder.
std::vector<TVolume> MountedVolumes(const std::filesystem::path& root = "/");

// A field of the mount table with its octal escapes ("\040" for a blank) decoded.
std::string DecodeMountTableField(std::string_view field);
// udev's escapes in link names ("\x20" for a blank) decoded.
std::string DecodeUdevName(std::string_view name);

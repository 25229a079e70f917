/*
 * Builds the list of mounted volumes by walking the process's mount table and looking up each
 * block device in sysfs. MountedVolumes splits a line into fields, decodes the escapes and sorts
 * the mount into network, RAM disk or block device; a mount that fits none of these is dropped.
 * For a block device, BlockDeviceEntry finds the sysfs entry, and ExamineBlockDevice follows it to
 * the kernel name, bus and kind. The kernel name then picks the label from a map read once before
 * the loop. Each system path goes through UnderRoot, so a whole fake system can stand in a folder.
 */
#include "model/MountedVolumes.h"

#include <algorithm>
#include <fstream>
#include <map>
#include <set>
#include <system_error>

namespace fs = std::filesystem;

namespace {

bool IsOctalDigit(char c) { return c >= '0' && c <= '7'; }

// Gives -1 for a character that is no hex digit, which DecodeUdevName tests before it uses the
// value.
int HexDigitValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// A run of blanks counts as one separator, so no field is ever empty. The views point into `line`
// and hold only as long as its text stays unchanged.
std::vector<std::string_view> SplitAtBlanks(std::string_view line) {
  std::vector<std::string_view> fields;
  std::size_t position = 0;
  while (position < line.size()) {
    while (position < line.size() && (line[position] == ' ' || line[position] == '\t')) ++position;
    if (position >= line.size()) break;
    std::size_t end = position;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    fields.push_back(line.substr(position, end - position));
    position = end;
  }
  return fields;
}

// Compares whole entries between commas, so "ro" is found in "ro,relatime" but not in
// "errors=remount-ro".
bool HasOption(std::string_view options, std::string_view wanted) {
  std::size_t position = 0;
  while (position <= options.size()) {
    std::size_t comma = options.find(',', position);
    if (comma == std::string_view::npos) comma = options.size();
    if (options.substr(position, comma - position) == wanted) return true;
    // After the last entry this lands one past the end, which is what stops the loop.
    position = comma + 1;
  }
  return false;
}

bool IsNetworkFileSystem(std::string_view type) {
  static const std::set<std::string_view> network = {"nfs",   "nfs4",       "cifs",  "smb3",
                                                      "smbfs", "fuse.sshfs", "sshfs", "davfs",
                                                      "fuse.davfs"};
  return network.contains(type);
}

// A mount point at or below `folder`.
bool IsAtOrBelow(std::string_view mountPoint, std::string_view folder) {
  // The character after the prefix decides: "/run/user" is below "/run", while "/running" merely
  // begins with the same letters.
  if (!mountPoint.starts_with(folder)) return false;
  return mountPoint.size() == folder.size() || mountPoint[folder.size()] == '/';
}

// The tmpfs mounts refused here go on to the block device branch of MountedVolumes, where they
// normally find no device and drop out of the list.
bool IsRamFileSystemOutsideSystemFolders(std::string_view type, std::string_view mountPoint) {
  if (type != "tmpfs" && type != "ramfs") return false;
  return !IsAtOrBelow(mountPoint, "/run") && !IsAtOrBelow(mountPoint, "/dev") &&
         !IsAtOrBelow(mountPoint, "/sys") && !IsAtOrBelow(mountPoint, "/proc");
}

// `root` joined with an absolute path of the system (the fixture folder of the tests).
fs::path UnderRoot(const fs::path& root, std::string_view absolute) {
  // The leading slashes must go: joining a path with an absolute one discards the left side, and
  // `root` would be lost.
  std::string_view relative = absolute;
  while (relative.starts_with('/')) relative.remove_prefix(1);
  return root / fs::path(std::string(relative));
}

// The rest of the name must be digits and there must be at least one: with the prefix "usb",
// "usb1" passes, "usb" and "usbmisc" do not.
bool StartsWithDigitsAfter(std::string_view name, std::string_view prefix) {
  if (!name.starts_with(prefix) || name.size() == prefix.size()) return false;
  return std::all_of(name.begin() + static_cast<std::ptrdiff_t>(prefix.size()), name.end(),
                     [](char c) { return c >= '0' && c <= '9'; });
}

// The label links of udev: kernel device name ("sdb1") -> label.
std::map<std::string, std::string> ReadLabels(const fs::path& root) {
  std::map<std::string, std::string> labels;
  std::error_code error;
  fs::directory_iterator entries(UnderRoot(root, "/dev/disk/by-label"), error);
  // Without the folder there are no labels, and the volumes are still listed.
  if (error) return labels;
  for (const fs::directory_entry& entry : entries) {
    std::error_code linkError;
    fs::path target = fs::read_symlink(entry.path(), linkError);
    if (linkError) continue;
    // The link target is relative, such as "../../sdb1"; its last element is the kernel name used
    // as the key. When several links lead to one device, the first one met keeps its place.
    std::string device = target.filename().string();
    if (!device.empty() && !labels.contains(device))
      labels[device] = DecodeUdevName(entry.path().filename().string());
  }
  return labels;
}

// When `error` is set, kind and bus keep their defaults, Fixed and Unknown. The kernel name may
// still be known, and then the label is found as usual.
struct TBlockDevice {
  std::string kernelName;  // "sdb1"
  TVolumeKind kind = TVolumeKind::Fixed;
  TVolumeBus bus = TVolumeBus::Unknown;
  std::string error;
};

// Reads the bus from the folders the device hangs below in sysfs, so it needs the resolved path
// and not the MAJ:MIN link.
TVolumeBus BusOfDevicePath(const fs::path& devicePath, std::string_view kernelName) {
  bool usb = false, firewire = false, mmc = false;
  for (const fs::path& element : devicePath) {
    std::string name = element.string();
    if (name == "usb" || StartsWithDigitsAfter(name, "usb")) usb = true;
    if (name == "firewire") firewire = true;
    if (name == "mmc_host") mmc = true;
  }
  if (kernelName.starts_with("mmcblk")) mmc = true;
  // The order matters when several match: a device with both a USB and an mmc_host folder above it
  // counts as USB.
  if (usb) return TVolumeBus::Usb;
  if (firewire) return TVolumeBus::Ieee1394;
  if (mmc) return TVolumeBus::Mmc;
  return TVolumeBus::Other;
}

// Examines the device behind the sysfs entry `entry` (root/sys/dev/block/MAJ:MIN).
TBlockDevice ExamineBlockDevice(const fs::path& entry) {
  TBlockDevice device;
  std::error_code error;
  // The entry is a link into the device tree. Resolving it yields both the kernel name, as the
  // last element, and the parent folders that tell the bus.
  fs::path resolved = fs::canonical(entry, error);
  if (error) {
    device.error = "cannot resolve " + entry.string() + ": " + error.message();
    return device;
  }
  device.kernelName = resolved.filename().string();
  device.bus = BusOfDevicePath(resolved, device.kernelName);
  // A partition keeps the removable flag in the folder of its disk.
  fs::path disk = fs::exists(resolved / "partition", error) ? resolved.parent_path() : resolved;
  std::string diskName = disk.filename().string();

  // The driver's name settles these kinds before the removable flag is looked at. It is the disk's
  // name that counts, so a partition gets the kind of its disk.
  if (diskName.starts_with("sr")) {
    device.kind = TVolumeKind::Optical;
  } else if (StartsWithDigitsAfter(diskName, "fd")) {
    device.kind = TVolumeKind::Floppy;
  } else if (StartsWithDigitsAfter(diskName, "ram") || StartsWithDigitsAfter(diskName, "zram")) {
    device.kind = TVolumeKind::RamDisk;
  } else {
    std::ifstream flag(disk / "removable");
    std::string value;
    if (!flag || !(flag >> value)) {
      device.error = "cannot read " + (disk / "removable").string();
      // Clearing the bus also keeps the test for Mmc below from matching, so a device with an
      // unreadable flag stays Fixed.
      device.bus = TVolumeBus::Unknown;
    }
    // The kernel reports SD cards as fixed (the card is the device), though they come and go
    // like any removable medium.
    if (value == "1" || device.bus == TVolumeBus::Mmc) device.kind = TVolumeKind::Removable;
  }
  return device;
}

// The sysfs entry of a mount's block device: root/sys/dev/block/MAJ:MIN; for file systems
// that give their mounts numbers of their own (btrfs and its subvolumes have major 0) the
// entry of the device the mount source names, root/sys/class/block/NAME. Empty when the mount
// is of no block device.
fs::path BlockDeviceEntry(const fs::path& root, const std::string& deviceNumber, const std::string& source) {
  std::error_code error;
  fs::path entry = UnderRoot(root, "/sys/dev/block") / deviceNumber;
  // Asks about the link itself, not its target. An entry whose target is gone is still returned,
  // and ExamineBlockDevice then reports the error instead of the volume vanishing from the list.
  if (fs::exists(fs::symlink_status(entry, error))) return entry;
  if (!source.starts_with("/dev/")) return {};
  // "/dev/mapper/x" is a link to "../dm-0": the kernel's name is the link's target.
  fs::path named = UnderRoot(root, source);
  fs::path resolved = fs::canonical(named, error);
  // If the device node cannot be resolved, the last element of the source serves as the name:
  // "/dev/sdb1" gives "sdb1".
  std::string kernelName = (error ? named : resolved).filename().string();
  if (kernelName.empty()) return {};
  entry = UnderRoot(root, "/sys/class/block") / kernelName;
  return fs::exists(fs::symlink_status(entry, error)) ? entry : fs::path();
}

}  // namespace

std::string DecodeMountTableField(std::string_view field) {
  std::string decoded;
  decoded.reserve(field.size());
  for (std::size_t i = 0; i < field.size(); ++i) {
    // An escape needs three octal digits after the backslash; anything else, such as a backslash
    // near the end, is copied as it stands.
    if (field[i] == '\\' && i + 3 < field.size() && IsOctalDigit(field[i + 1]) &&
        IsOctalDigit(field[i + 2]) && IsOctalDigit(field[i + 3])) {
      // "\040" gives 0 * 64 + 4 * 8 + 0 = 32, a blank.
      int value = (field[i + 1] - '0') * 64 + (field[i + 2] - '0') * 8 + (field[i + 3] - '0');
      decoded.push_back(static_cast<char>(value & 0xFF));
      // Steps over the digits, so decoded text is not decoded again: "\134040" becomes a backslash
      // followed by "040".
      i += 3;
    } else {
      decoded.push_back(field[i]);
    }
  }
  return decoded;
}

std::string DecodeUdevName(std::string_view name) {
  std::string decoded;
  decoded.reserve(name.size());
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '\\' && i + 3 < name.size() && name[i + 1] == 'x' &&
        HexDigitValue(name[i + 2]) >= 0 && HexDigitValue(name[i + 3]) >= 0) {
      // "\x20" gives 2 * 16 + 0 = 32, a blank. Bytes are passed on one by one, so a UTF-8
      // character written as several escapes comes out whole.
      decoded.push_back(static_cast<char>(HexDigitValue(name[i + 2]) * 16 + HexDigitValue(name[i + 3])));
      i += 3;
    } else {
      decoded.push_back(name[i]);
    }
  }
  return decoded;
}

std::vector<TVolume> MountedVolumes(const fs::path& root) {
  std::vector<TVolume> volumes;
  std::ifstream table(UnderRoot(root, "/proc/self/mountinfo"));
  if (!table) return volumes;
  std::map<std::string, std::string> labels = ReadLabels(root);
  // Holds the MAJ:MIN numbers of block devices already listed; network and RAM mounts are not
  // entered.
  std::set<std::string> devicesSeen;

  std::string line;
  while (std::getline(table, line)) {
    // ID, parent ID, MAJ:MIN, root, mount point, mount options, optional fields, "-",
    // file-system type, mount source, super options.
    std::vector<std::string_view> fields = SplitAtBlanks(line);
    // The number of optional fields varies, so type and source can only be found by counting from
    // the "-".
    auto separator = std::find(fields.begin(), fields.end(), std::string_view("-"));
    // Ensures six fields before the separator and two after it, which makes the indexing below
    // valid. Super options may be absent.
    if (fields.size() < 6 || separator == fields.end() || separator - fields.begin() < 6 ||
        fields.end() - separator < 3)
      continue;
    std::string deviceNumber(fields[2]);
    TVolume volume;
    // Decoding has to follow the splitting, or a blank in a folder name would cut the field in
    // two.
    volume.mountPoint = DecodeMountTableField(fields[4]);
    std::string_view mountOptions = fields[5];
    volume.fileSystemType = DecodeMountTableField(separator[1]);
    volume.device = DecodeMountTableField(separator[2]);
    std::string_view superOptions = separator + 3 < fields.end() ? separator[3] : std::string_view();
    // A volume is read-only if either this mount or the file system as a whole is, so both option
    // lists are searched.
    volume.readOnly = HasOption(mountOptions, "ro") || HasOption(superOptions, "ro");
    volume.noExec = HasOption(mountOptions, "noexec");

    // Tested first because these mounts have no block device to look up; their bus stays Unknown.
    if (IsNetworkFileSystem(volume.fileSystemType)) {
      volume.kind = TVolumeKind::Network;
    } else if (IsRamFileSystemOutsideSystemFolders(volume.fileSystemType, volume.mountPoint)) {
      volume.kind = TVolumeKind::RamDisk;
    } else {
      // Must come before the device lookup, since a squashfs image on a loop device would
      // otherwise be listed as a disk.
      if (volume.fileSystemType == "squashfs") continue;
      fs::path entry = BlockDeviceEntry(root, deviceNumber, volume.device);
      if (entry.empty()) continue;
      // The first mount in table order wins, so the volume carries that mount's folder and
      // options.
      if (!devicesSeen.insert(deviceNumber).second) continue;
      TBlockDevice device = ExamineBlockDevice(entry);
      volume.kind = device.kind;
      volume.bus = device.bus;
      // A device that could not be examined is still listed, with the reason kept here.
      volume.error = device.error;
      if (auto label = labels.find(device.kernelName); label != labels.end() && !device.kernelName.empty())
        volume.label = label->second;
    }
    volumes.push_back(std::move(volume));
  }
  return volumes;
}

/*
 * Packs a folder tree into one archive that is built wholly in memory and then written in one go.
 * ReadTree loads names and paths into nodes; Build walks them folder by folder, appending names
 * and file contents to growing buffers, so an offset is final once it is handed out. The result is
 * a header, the file data, and one block with names, file table and folder table. The version
 * decides field widths, coding, code page and where scrambling starts. Errors travel up as false
 * with a message, and the output file is opened after everything else has succeeded.
 */
#include "archive_writer.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <vector>

#include "archive/code_page.h"
#include "input_file.h"
#include "lz_encode.h"
#include "os/byte_order.h"
#include "os/os_file.h"
#include "os/utf.h"

namespace fs = std::filesystem;

namespace {

// Build keeps pointers to nodes, so the tree must be complete before it starts and stay unchanged
// until it returns.
struct Node {
  std::string name;  // UTF-8, as on disk
  bool directory = false;
  fs::path path;
  uint64_t fileTime = 0;  // Windows file time of the last write
  std::vector<Node> children;
};

struct Layout {
  bool wide;
  size_t headerSize;
  size_t entrySize;
  size_t recordSize;
};

Layout LayoutOf(int version) {
  if (version == 6) return {true, 48, 64, 32};
  // The narrow header is 24 bytes, plus 4 for the code page from version 4 on. An entry is 40
  // bytes, plus 4 for the stored size from version 2 on.
  return {false, version >= 4 ? size_t{28} : size_t{24}, version >= 2 ? size_t{44} : size_t{40}, 16};
}

bool ReadTree(Node& node, bool storeTimes, int depth, std::string& error) {
  if (depth > 256) {
    error = node.path.string() + ": folders nest too deeply";
    return false;
  }
  std::error_code ec;
  // A listing that breaks off ends the loop with ec set, and the check after the loop turns that
  // into an error instead of a shorter archive.
  for (fs::directory_iterator it(node.path, ec), end; !ec && it != end; it.increment(ec)) {
    Node child;
    child.name = it->path().filename().u8string();
    child.path = it->path();
    const bool link = it->is_symlink(ec);
    // A link to a regular file is packed as that file, since is_regular_file follows links. Folder
    // links are not entered, so one that points back up cannot cause endless recursion.
    if (it->is_directory(ec) && !link) {
      child.directory = true;
    } else if (!it->is_regular_file(ec)) {
      continue;  // sockets, devices and links to folders have no place in an archive
    }
    child.fileTime = storeTimes ? OsGetFileWriteTime(child.path.u16string().c_str()) : 0;
    if (child.directory && !ReadTree(child, storeTimes, depth + 1, error)) return false;
    node.children.push_back(std::move(child));
  }
  if (ec) {
    error = node.path.string() + ": " + ec.message();
    return false;
  }
  // Directory iteration has no fixed order; sorting by name bytes makes the layout repeatable.
  std::sort(node.children.begin(), node.children.end(),
            [](const Node& a, const Node& b) { return a.name < b.name; });
  return true;
}

class ArchiveBuilder {
 public:
  // Before version 4 the header has no field for the code page, so the option is ignored and 932
  // is used.
  ArchiveBuilder(const PackOptions& options)
      : options_(options), layout_(LayoutOf(options.version)),
        codePage_(options.version >= 4 ? options.codePage : 932) {}

  bool Build(const Node& root, std::vector<uint8_t>& archive, std::string& error);

 private:
  bool AddName(const std::string& utf8, uint64_t& offset, std::string& error);
  bool StoredAsItIs(const Node& node) const;
  bool AddFile(const Node& node, uint64_t& dataOffset, uint64_t& dataSize, uint64_t& storedSize,
               bool& compressed, std::string& error);

  PackOptions options_;
  Layout layout_;
  int codePage_;
  std::vector<uint8_t> names_;
  std::vector<uint8_t> data_;
  // Has to be set before the first AddFile, which derives key positions from it.
  uint64_t dataStart_ = 0;
};

bool ArchiveBuilder::AddName(const std::string& utf8, uint64_t& offset, std::string& error) {
  std::vector<char> converted(utf8.size() * 4 + 8);
  const long n = ConvertCharset("UTF-8", CodePageCharset(codePage_), utf8.data(), utf8.size(),
                                converted.data(), converted.size());
  FoldedName folded;
  size_t length = 0;
  const auto* bytes = reinterpret_cast<const uint8_t*>(converted.data());
  // A name whose folded form does not account for all its converted bytes is refused rather than
  // stored cut short.
  if (n <= 0 || !BuildFoldedName(codePage_, bytes, static_cast<size_t>(n), folded, length) ||
      length != static_cast<size_t>(n)) {
    error = "the name '" + utf8 + "' cannot be stored in code page " + std::to_string(codePage_);
    return false;
  }
  offset = names_.size();
  const size_t unit = CodeUnitSize(codePage_);
  const size_t foldedBytes = size_t{folded.unitCount} * 4;
  // A name record holds two 2-byte numbers, the folded name, the name as written and one
  // terminating unit, rounded up to 4 bytes. With unitCount 2, five name bytes and a 1-byte unit
  // that is 4 + 8 + 5 + 1 = 18, stored as 20. The resize fills with zeros, which supplies
  // terminator and padding.
  const size_t size = 4 + foldedBytes + length + unit;
  names_.resize(names_.size() + (size + 3) / 4 * 4);
  PutLe(names_.data() + offset, folded.unitCount, 2);
  PutLe(names_.data() + offset + 2, folded.byteSum, 2);
  std::memcpy(names_.data() + offset + 4, folded.bytes, foldedBytes);
  std::memcpy(names_.data() + offset + 4 + foldedBytes, bytes, length);
  return true;
}

bool ArchiveBuilder::StoredAsItIs(const Node& node) const {
  const std::string extension = node.path.extension().string();
  for (const std::string& stored : options_.storedExtensions) {
    // The path's extension includes its dot, hence the extra 1: "ogg" matches ".OGG".
    if (extension.size() == stored.size() + 1 &&
        std::equal(stored.begin(), stored.end(), extension.begin() + 1, [](char a, char b) {
          return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
        })) {
      return true;
    }
  }
  return false;
}

bool ArchiveBuilder::AddFile(const Node& node, uint64_t& dataOffset, uint64_t& dataSize,
                             uint64_t& storedSize, bool& compressed, std::string& error) {
  std::string bytes;
  if (!ReadInputFile(node.path, &bytes, &error)) return false;
  std::vector<uint8_t> contents(bytes.begin(), bytes.end());
  // Narrow versions hold sizes in 4 bytes, and all ones in the stored size means not coded, so
  // that value is kept out of the range.
  if (!layout_.wide && contents.size() > 0xFFFFFFFEu) {
    error = node.path.string() + ": too large for version " + std::to_string(options_.version);
    return false;
  }
  std::vector<uint8_t> stored;
  compressed = false;
  if (options_.compress && options_.version >= 2 && !contents.empty() && !StoredAsItIs(node)) {
    stored = EncodeLz(contents.data(), contents.size());
    // EncodeLz returns nothing for input it cannot code, and such a file is stored plain, as is
    // one that would not shrink.
    compressed = !stored.empty() && stored.size() < contents.size();
  }
  // The size is taken before contents may be moved away below.
  dataSize = contents.size();
  if (!compressed) stored = std::move(contents);
  dataOffset = data_.size();
  storedSize = stored.size();
  // From version 5 on the key position starts at the file's uncoded size, before that at its place
  // in the archive. At data offset 100 a version 4 file starts at 28 + 100 = 128.
  const uint64_t keyPosition =
      options_.version >= 5 ? dataSize : dataStart_ + dataOffset;
  ScrambleXor(stored.data(), stored.size(), keyPosition, options_.key);
  data_.insert(data_.end(), stored.begin(), stored.end());
  return true;
}

bool ArchiveBuilder::Build(const Node& root, std::vector<uint8_t>& archive, std::string& error) {
  dataStart_ = layout_.headerSize;
  // Folders in breadth-first order, the root first; each folder's entries are consecutive.
  std::vector<const Node*> folders{&root};
  std::vector<uint64_t> firstEntry;
  std::vector<uint64_t> parentRecord;
  parentRecord.push_back(~uint64_t{0});
  std::vector<uint8_t> files;
  // folders grows during this loop, so it is walked by index. The inner loop's range belongs to
  // the node, not to folders, and survives the push_back.
  for (size_t f = 0; f < folders.size(); ++f) {
    firstEntry.push_back(files.size());
    for (const Node& child : folders[f]->children) {
      std::vector<uint8_t> e(layout_.entrySize);
      uint64_t nameOffset = 0;
      if (!AddName(child.name, nameOffset, error)) return false;
      uint64_t dataOffset = 0, dataSize = 0, storedSize = ~uint64_t{0};
      bool compressed = false;
      if (child.directory) {
        // This is where the folder's record will land, so it must be computed before the
        // push_back. The root's first subfolder in version 6 gets 1 * 32 = 32.
        dataOffset = folders.size() * layout_.recordSize;
        folders.push_back(&child);
        parentRecord.push_back(f * layout_.recordSize);
      } else if (!AddFile(child, dataOffset, dataSize, storedSize, compressed, error)) {
        return false;
      }
      if (!compressed) storedSize = ~uint64_t{0};
      const uint64_t attributes = child.directory ? 0x10 : 0x20;
      // The fields one after another: offsets and sizes as wide as the version's, the three
      // times 8 bytes in every version; an entry too short for the stored size has none.
      const size_t wide = layout_.wide ? 8 : 4;
      const struct {
        uint64_t value;
        size_t size;
      } fields[] = {{nameOffset, wide},     {attributes, wide},     {child.fileTime, 8},
                    {child.fileTime, 8},    {child.fileTime, 8},    {dataOffset, wide},
                    {dataSize, wide},       {storedSize, wide}};
      size_t at = 0;
      for (const auto& field : fields) {
        // In a 40-byte entry the first seven fields fill it exactly, and the stored size is
        // dropped here.
        if (at + field.size > e.size()) break;
        PutLe(e.data() + at, field.value, field.size);
        at += field.size;
      }
      files.insert(files.end(), e.begin(), e.end());
    }
  }
  const size_t field = layout_.recordSize / 4;
  std::vector<uint8_t> records(folders.size() * layout_.recordSize);
  for (size_t f = 0; f < folders.size(); ++f) {
    const size_t at = f * layout_.recordSize;
    PutLe(records.data() + at, f == 0 ? ~uint64_t{0} : f, field);  // not read: the folder's number
    // The root has no parent and gets all ones, cut to the field's width.
    PutLe(records.data() + at + field, parentRecord[f], field);
    PutLe(records.data() + at + 2 * field, folders[f]->children.size(), field);
    PutLe(records.data() + at + 3 * field, firstEntry[f], field);
  }

  std::vector<uint8_t> block = names_;
  // Table offsets count from the start of the block, not of the archive.
  const uint64_t fileTableOffset = block.size();
  block.insert(block.end(), files.begin(), files.end());
  const uint64_t directoryTableOffset = block.size();
  block.insert(block.end(), records.begin(), records.end());
  const uint64_t nameTableOffset = dataStart_ + data_.size();
  // The header gives the block's size in 4 bytes in every version, so even version 6 has this
  // limit. Narrow versions also need the end of the whole archive to fit.
  if (block.size() > 0xFFFFFFFFu || (!layout_.wide && nameTableOffset + block.size() > 0xFFFFFFFFu)) {
    error = "the tree is too large for an archive of version " + std::to_string(options_.version);
    return false;
  }
  ScrambleXor(block.data(), block.size(), options_.version >= 5 ? 0 : nameTableOffset, options_.key);

  std::vector<uint8_t> header(layout_.headerSize);
  PutLe(header.data(), 0x5844, 2);
  PutLe(header.data() + 2, static_cast<uint64_t>(options_.version), 2);
  PutLe(header.data() + 4, block.size(), 4);
  const size_t wideField = layout_.wide ? 8 : 4;
  PutLe(header.data() + 8, dataStart_, wideField);
  PutLe(header.data() + 8 + wideField, nameTableOffset, wideField);
  PutLe(header.data() + 8 + 2 * wideField, fileTableOffset, wideField);
  PutLe(header.data() + 8 + 3 * wideField, directoryTableOffset, wideField);
  if (options_.version >= 4) PutLe(header.data() + 8 + 4 * wideField, static_cast<uint64_t>(codePage_), wideField);
  // The header is scrambled last, once its fields are in place, and from position 0 in all
  // versions.
  ScrambleXor(header.data(), header.size(), 0, options_.key);

  // This order must match the offsets: data begins right after the header, and the block follows
  // at nameTableOffset.
  archive = std::move(header);
  archive.insert(archive.end(), data_.begin(), data_.end());
  archive.insert(archive.end(), block.begin(), block.end());
  return true;
}

}  // namespace

bool PackFolder(const std::string& dir, const std::string& out, const PackOptions& options,
                std::string& error) {
  if (options.version < 0 || options.version > 6) {
    error = "version " + std::to_string(options.version) + " does not exist (0 to 6)";
    return false;
  }
  // A code page is accepted if EffectiveCodePage gives it back unchanged.
  if (options.version >= 4 && EffectiveCodePage(options.version, static_cast<uint64_t>(options.codePage)) !=
                                  options.codePage) {
    error = "code page " + std::to_string(options.codePage) + " is not one archives use";
    return false;
  }
  std::error_code ec;
  if (!fs::is_directory(dir, ec)) {
    error = dir + ": not a folder";
    return false;
  }
  Node root;
  root.directory = true;
  root.path = dir;
  if (!ReadTree(root, options.storeFileTimes, 0, error)) return false;
  std::vector<uint8_t> archive;
  ArchiveBuilder builder(options);
  if (!builder.Build(root, archive, error)) return false;
  // Opened after the tree has been read, so an output placed inside dir is not packed while it is
  // being written.
  std::ofstream file(out, std::ios::binary | std::ios::trunc);
  file.write(reinterpret_cast<const char*>(archive.data()), static_cast<std::streamsize>(archive.size()));
  // Closing before the check lets a failure while flushing the last bytes show up in the stream's
  // state.
  file.close();
  if (!file) {
    error = out + ": cannot be written";
    return false;
  }
  return true;
}

bool PackFolderWithDefaults(const std::string& dir, const std::string& out, std::string& error) {
  return PackFolder(dir, out, PackOptions{}, error);
}

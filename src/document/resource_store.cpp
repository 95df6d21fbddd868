/*
 * Turns a document's stored resource records into textures and keeps them cached for the effects.
 * Load consumes the document's resource manager: picture records become texture arrays keyed by
 * resource key, raw records are kept as data, and guid pictures become textures. Textures and
 * RawData then answer lookups by file link, creating module-backed entries lazily on first
 * request. A picture comes from bytes the document carries, from a named file on disk, or from a
 * module lookup, and file and module results are cached by name or by module and id. One current
 * store is reachable process-wide through CurrentStore.
 */
#include "document/resource_store.h"

#include <filesystem>

#include "document/source.h"
#include "gfx/device.h"
#include "gfx/picture.h"

namespace mirevale {

namespace {

// The store SetCurrentStore last installed.
ResourceStore* g_current = nullptr;
const std::u16string kDdsType = u"DDS";
// A document may name picture files; anything larger is not a picture we show.
constexpr uintmax_t kMaxPictureFileBytes = uintmax_t(256) << 20;

}  // namespace

ResourceStore* CurrentStore() { return g_current; }
void SetCurrentStore(ResourceStore* store) { g_current = store; }

ResourceStore::ResourceStore(gfx::Device& device, ModuleLookup modules) : device_(device), modules_(std::move(modules)) {}

// Clears the global only when it still names this store, so destroying an older store leaves a
// newer current one in place.
ResourceStore::~ResourceStore() {
  if (g_current == this) g_current = nullptr;
}

ResourceStore::Picture ResourceStore::FromBytes(std::span<const uint8_t> bytes) {
  Picture p;
  gfx::PictureSize size;
  std::string error;
  p.texture = gfx::CreateTextureFromPicture(device_, bytes, &size, &error);
  if (p.texture) {
    p.width = uint32_t(size.width);
    p.height = uint32_t(size.height);
    // The aspect is height over width, e.g. 600 / 800 = 0.75; a zero width gives 1. A failed
    // decode leaves the texture null and the sizes at their defaults.
    p.aspect = size.width ? float(size.height) / float(size.width) : 1.0f;
  }
  return p;
}

void ResourceStore::Record(TextureArray& a, size_t index, const Picture& p) {
  a.textures[index] = p.texture;
  a.width = p.width;
  a.height = p.height;
  a.aspect = p.aspect;
}

ResourceStore::Picture ResourceStore::CreateTexture(const DS_ResData& r) {
  // A named record is a file: bytes the document carries come first, then the file cache, then the
  // disk.
  if (!r.data.name.empty()) {
    if (!r.data.bytes.empty()) return FromBytes(r.data.bytes);
    auto cached = fileCache_.find(r.data.name);
    if (cached != fileCache_.end()) return cached->second;
    Picture p;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::u8path(ToUtf8(r.data.name));
    // A missing or non-regular file, one over the size limit, and a read or decode failure all
    // leave an empty picture.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) <= kMaxPictureFileBytes) {
      try {
        p = FromBytes(ReadFileBytes(path));
      } catch (const std::exception&) {
      }
    }
    // The result is cached under the name even when empty, so a failed file is not read again.
    return fileCache_[r.data.name] = p;
  }
  // An unnamed record is a module resource, cached by module and id.
  auto key = std::pair(r.module, r.id);
  if (auto cached = moduleCache_.find(key); cached != moduleCache_.end()) return cached->second;
  Picture p;
  if (auto bytes = modules_ ? modules_(r.module, kDdsType, r.id) : std::nullopt) p = FromBytes(*bytes);
  // The module is asked first; when it yields nothing decodable the document's own bytes are
  // tried, and if those fail too the picture has no texture but a nominal 800 x 600 size.
  if (!p.texture) {
    p = FromBytes(r.data.bytes);  // the copy the document carries
    if (!p.texture) {
      p.width = 800;
      p.height = 600;
    }
  }
  // Failures are cached as well, so the module is not asked again for this key.
  return moduleCache_[key] = p;
}

void ResourceStore::Load(DS_DocResManager& stored) {
  // emplace keeps the first seconds for a duplicated key.
  for (auto& f : stored.frameTimes) frameTimes_.emplace(f.key, f.seconds);
  // In key order; a key stored twice keeps its first records.
  std::map<DS_ResKey, std::vector<DS_ResData>*> pictures;
  // The map holds pointers into stored.pictureSources, which therefore stays intact until the loop
  // below has moved from it.
  for (auto& p : stored.pictureSources) pictures.emplace(p.key, &p.records);
  for (auto& [key, records] : pictures) {
    // Moves the records into data_, replacing any entry already there for the key.
    std::vector<DS_ResData>& list = data_[key] = std::move(*records);
    TextureArray& a = arrays_[key];
    // One null slot per record; after the loop width, height and aspect are those of the last
    // record.
    a.textures.assign(list.size(), nullptr);
    for (size_t i = 0; i < list.size(); ++i) Record(a, i, CreateTexture(list[i]));
    // Frame times are attached only to arrays of more than one picture.
    if (list.size() > 1) {
      if (auto t = frameTimes_.find(key); t != frameTimes_.end()) a.frameTimes = t->second;
    }
  }
  // Load consumes picture sources and guid pictures; raw data is copied.
  stored.pictureSources.clear();
  // emplace does not overwrite, so a key already filled from picture sources keeps those records.
  for (auto& r : stored.rawData) data_.emplace(r.key, r.records);
  for (auto& g : stored.guidPictures) {
    // Only decodable guid pictures get an entry; GuidTexture returns null for the rest.
    if (auto t = FromBytes(g.picture.bytes).texture) guidTextures_[g.guid] = t;
  }
  stored.guidPictures.clear();
}

const TextureArray& ResourceStore::Textures(const DS_FileLink3& link) {
  // operator[] adds an empty array for an unknown key.
  TextureArray& a = arrays_[link.key];
  if (!a.textures.empty()) return a;
  std::vector<DS_ResData>& list = data_[link.key];
  // A module key, or one with no path, is resolved on demand with the stamp as resource id and the
  // path as module; the slot is filled even when creation fails, so later calls return it without
  // retrying. Other keys stay empty.
  if (link.key.IsModule() || link.key.path.empty()) {
    DS_ResData r;
    r.id = uint32_t(link.key.stamp);
    r.module = link.key.path;
    list.push_back(r);
    a.textures.resize(1);
    Record(a, 0, CreateTexture(r));
  }
  return a;  // a file the document does not carry: no textures
}

const DS_ResData* ResourceStore::RawData(const DS_FileLink3& link) {
  // The first call for a module key fetches its raw bytes; a failed fetch adds nothing, so a later
  // call tries again.
  std::vector<DS_ResData>& list = data_[link.key];
  if (list.empty() && link.key.IsModule() && modules_) {
    DS_ResData r;
    r.id = uint32_t(link.key.stamp);
    r.module = link.key.path;
    if (auto bytes = modules_(r.module, kDdsType, r.id)) {
      r.data.bytes.assign(bytes->begin(), bytes->end());
      list.push_back(std::move(r));
    }
  }
  return list.empty() ? nullptr : &list.front();
}

std::shared_ptr<gfx::Texture> ResourceStore::GuidTexture(const Guid& guid) const {
  auto it = guidTextures_.find(guid);
  return it == guidTextures_.end() ? nullptr : it->second;
}

}  // namespace mirevale

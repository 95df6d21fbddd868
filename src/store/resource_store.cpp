/*
 * Turns document resource records, module resources and named picture files into device objects:
 * pictures through the picture set, meshes through the mesh set, effect programs, fonts and 512 x
 * 512 surfaces. A picture is registered without texels on first request and cached by resource
 * key, by (module, id), by file path or by GUID. Use calls then tie it to the slide in scope, so
 * that ShowSlides and Pump decide when its texels exist. The bytes that pictures and meshes are
 * read from are kept in data_, fileBytes_, guidPictures_ and meshFiles_, because the sets hold
 * spans into them. Surfaces are filled by drawing a GUID picture into a render target, and are
 * filled again after a device reset.
 */
#include "store/resource_store.h"

#include <filesystem>

#include "archive/source.h"
#include "gfx/builtin_effects.h"
#include "gfx/device.h"
#include "gfx/effect.h"
#include "gfx/font.h"
#include "gfx/mesh.h"
#include "gfx/picture.h"
#include "params/compound.h"
#include "store/frame_archive.h"

namespace mirevale {

namespace {

// The resource type given to every module lookup here, whether for pictures, frame archives,
// meshes or raw data.
const std::u16string kDdsType = u"DDS";
// A document may name picture files; anything larger is not a picture we show.
constexpr uintmax_t kMaxPictureFileBytes = uintmax_t(256) << 20;
// Side of the square render target that FillSurface makes; the quad it draws spans exactly this
// many pixels.
constexpr int kSurfaceSize = 512;

}  // namespace

// A linear search in which the first entry with the id wins; the empty view returned on no match
// makes Program answer null.
std::string_view EffectProgramFor(uint32_t id) {
  for (const EffectProgram& e : kEffectPrograms)
    if (e.id == id) return e.name;
  return {};
}

ResourceStore::ResourceStore(gfx::Device& device, ModuleLookup modules, uint64_t texelBudget)
    : device_(device), modules_(std::move(modules)), meshes_(device), pictures_(device, texelBudget) {}

ResourceStore::~ResourceStore() = default;

// Add reads only the header, so success gives a size but no texels yet. For example, 1920 x 1080
// gives an aspect of 1080 / 1920 = 0.5625, and a width of 0 gives 1. Failing empty bytes are not
// logged here, because callers that try a second source log once themselves.
ResourceStore::Picture ResourceStore::FromBytes(std::span<const uint8_t> bytes, const std::string& what) {
  Picture p;
  std::string error;
  p.index = pictures_.Add(bytes, what, &error);
  if (p.index) {
    p.width = pictures_.Width(*p.index);
    p.height = pictures_.Height(*p.index);
    p.aspect = p.width ? float(p.height) / float(p.width) : 1.0f;
  } else if (!bytes.empty()) {
    device_.GetLog().Problem("picture " + what + ": " + error);
  }
  return p;
}

// Size and aspect are overwritten on each call, so the array keeps those of the last entry
// recorded, including a failed one.
void ResourceStore::Record(TextureArray& a, size_t index, const Picture& p) {
  a.textures[index] = p.index ? pictures_.Texture(*p.index) : nullptr;
  a.width = p.width;
  a.height = p.height;
  a.aspect = p.aspect;
}

// A named record that carries bytes is made from them on every call, without caching. A named
// record without bytes reads the file once and caches it by name, failure included. A module
// record is cached by (module, id) and tries the module before the record's own bytes.
ResourceStore::Picture ResourceStore::CreateTexture(const DS_ResData& r) {
  if (!r.data.name.empty()) {
    if (!r.data.bytes.empty()) return FromBytes(r.data.bytes, "\"" + ToUtf8(r.data.name) + "\"");
    auto cached = fileCache_.find(r.data.name);
    if (cached != fileCache_.end()) return cached->second;
    Picture p;
    std::error_code ec;
    std::filesystem::path path = std::filesystem::u8path(ToUtf8(r.data.name));
    // With an error code, file_size returns the all-ones value on failure, which fails the size
    // test, so an unreadable file is skipped like an oversized one.
    if (std::filesystem::is_regular_file(path, ec) && std::filesystem::file_size(path, ec) <= kMaxPictureFileBytes) {
      try {
        // Read once and kept, as the document's own pictures are: its texels come and go.
        std::vector<uint8_t>& bytes = fileBytes_[r.data.name] = ReadFileBytes(path);
        p = FromBytes(bytes, "\"" + path.string() + "\"");
      } catch (const std::exception& e) {
        device_.GetLog().Problem(std::string("picture file: ") + e.what());
      }
    }
    // An empty Picture is cached too, so a missing or unreadable file is tried only once.
    return fileCache_[r.data.name] = p;
  }
  auto key = std::pair(r.module, r.id);
  if (auto cached = moduleCache_.find(key); cached != moduleCache_.end()) return cached->second;
  Picture p;
  const std::string what = ToUtf8(r.module) + " " + std::to_string(r.id);
  if (auto bytes = modules_ ? modules_(r.module, kDdsType, r.id) : std::nullopt) p = FromBytes(*bytes, what);
  if (!p.index) {
    p = FromBytes(r.data.bytes, what);  // the copy the document carries
    if (!p.index) {
      device_.GetLog().Problem("picture " + what + ": neither the module nor the document has it");
      // The fallback size is recorded with no index: the array gets a size but a null texture.
      p.width = 800;
      p.height = 600;
    }
  }
  return moduleCache_[key] = p;
}

// Picture sections go in before raw data, so a key found in both keeps its picture records,
// because the raw data's emplace does not overwrite. The emptied sections had their contents moved
// out.
void ResourceStore::Load(DS_DocResManager& stored) {
  for (auto& f : stored.frameTimes) frameTimes_.emplace(f.key, f.seconds);
  // In key order; a key stored twice keeps its first records.
  std::map<DS_ResKey, std::vector<DS_ResData>*> pictures;
  for (auto& p : stored.pictureSources) pictures.emplace(p.key, &p.records);
  // Pictures are made when first asked for, not here: a document may carry
  // many that nothing shows.
  for (auto& [key, records] : pictures) {
    data_[key] = std::move(*records);
    unmade_.insert(key);
  }
  stored.pictureSources.clear();
  for (auto& r : stored.rawData) data_.emplace(r.key, r.records);
  for (auto& g : stored.guidPictures) guidPictures_.emplace(g.guid, std::move(g.picture.bytes));
  stored.guidPictures.clear();
}

// Only keys whose arrays were made have pictures here; any other key does nothing.
void ResourceStore::Use(const DS_ResKey& key) {
  if (auto it = keyPictures_.find(key); it != keyPictures_.end())
    for (size_t picture : it->second) pictures_.Use(picture);
}

// An array with textures has been made and only needs marking for the slide in scope. A document
// key is made once from its records; a module or pathless key not carried gets one record built
// from the key. A named file the document lacks keeps an empty array and takes this path again on
// each call.
const TextureArray& ResourceStore::Textures(const DS_FileLink3& link) {
  TextureArray& a = arrays_[link.key];
  if (!a.textures.empty()) {
    Use(link.key);
    return a;
  }
  // The records' bytes stay where they are for the store's life: pictures decode from them.
  std::vector<DS_ResData>& list = data_[link.key];
  std::vector<size_t>& made = keyPictures_[link.key];
  auto add = [&](size_t index, const Picture& p) {
    Record(a, index, p);
    if (p.index) made.push_back(*p.index);
  };
  // erase returns the count removed, so this branch runs once per document key.
  if (unmade_.erase(link.key)) {
    a.textures.assign(list.size(), nullptr);
    for (size_t i = 0; i < list.size(); ++i) add(i, CreateTexture(list[i]));
    if (list.size() > 1) {
      if (auto t = frameTimes_.find(link.key); t != frameTimes_.end()) a.frameTimes = t->second;
    }
  } else if (link.key.IsModule() || link.key.path.empty()) {
    DS_ResData r;
    r.id = uint32_t(link.key.stamp);
    r.module = link.key.path;
    list.push_back(r);
    a.textures.resize(1);
    add(0, CreateTexture(list.back()));
  }
  Use(link.key);
  return a;  // a file the document does not carry: no textures
}

// Only module keys are looked up. On failure, Textures fills this same arrays_ entry, so later
// calls return the still picture early without logging again.
const TextureArray& ResourceStore::AnimatedTextures(const DS_FileLink3& link) {
  TextureArray& a = arrays_[link.key];
  if (!a.textures.empty()) return a;
  const auto id = uint32_t(link.key.stamp);
  std::optional<std::span<const uint8_t>> bytes;
  if (modules_ && link.key.IsModule()) bytes = modules_(link.key.path, kDdsType, id);
  std::string why = "the module has no resource of that id";
  std::optional<FrameArchive> archive;
  if (bytes) {
    try {
      archive = ReadFrameArchive(*bytes);
    } catch (const DocumentError& e) {
      why = std::string("not a frame archive: ") + e.what();
    }
  }
  if (!archive) {
    device_.GetLog().Problem("animated picture " + ToUtf8(link.key.path) + " " + std::to_string(id) + ": " + why +
                             "; shown as the still picture of that id");
    return Textures(link);
  }
  a.textures.assign(archive->frames.size(), nullptr);
  // The frame records are moved into data_ after their pictures are made; moving the vector moves
  // its buffer, not the records, so the byte spans held by the picture set stay valid.
  for (size_t i = 0; i < archive->frames.size(); ++i) Record(a, i, CreateTexture(archive->frames[i]));
  a.frameTimes = std::move(archive->frameTimes);
  data_[link.key] = std::move(archive->frames);
  return a;
}

// A module resource is copied into a record owned by data_ the first time it is found; when the
// module has none, the list stays empty and the lookup is repeated on the next call.
const DS_ResData* ResourceStore::RawData(const DS_FileLink3& link) {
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

// A GUID whose bytes are not a picture is dropped from guidPictures_, so later calls return none
// without another log line; no picture holds those bytes, since Add failed before storing them.
std::optional<size_t> ResourceStore::GuidPicture(const Guid& guid) {
  if (auto made = guidMade_.find(guid); made != guidMade_.end()) return made->second;
  auto bytes = guidPictures_.find(guid);
  if (bytes == guidPictures_.end()) return std::nullopt;
  Picture p = FromBytes(bytes->second, "of GUID entry");
  if (!p.index) {
    guidPictures_.erase(bytes);  // not a picture: said once
    return std::nullopt;
  }
  return guidMade_[guid] = *p.index;
}

// A texture set with SetGuidTexture comes before the GUID picture; the picture is marked as used
// by the slide in scope, or kept for good outside any slide.
std::shared_ptr<gfx::Texture> ResourceStore::GuidTexture(const Guid& guid) {
  if (auto set = guidTextures_.find(guid); set != guidTextures_.end()) return set->second;
  std::optional<size_t> picture = GuidPicture(guid);
  if (!picture) return nullptr;
  pictures_.Use(*picture);
  return pictures_.Texture(*picture);
}

void ResourceStore::SetGuidTexture(const Guid& guid, std::shared_ptr<gfx::Texture> texture) {
  guidTextures_[guid] = std::move(texture);
}

// try_emplace makes the entry on the first call, so a null mesh is cached and never loaded again.
std::shared_ptr<const gfx::Mesh> ResourceStore::Mesh(const DS_FileLink3& link) {
  auto [it, added] = meshByKey_.try_emplace(link.key);
  if (!added) {  // a mesh that failed stays failed
    meshes_.Use(it->second.get(), pictures_.ScopeSlide());
    return it->second;
  }
  std::vector<DS_ResData>& list = data_[link.key];
  if (list.empty() && modules_) {
    DS_ResData r;
    r.id = uint32_t(link.key.stamp);
    r.module = link.key.path;
    if (auto bytes = modules_(r.module, kDdsType, r.id)) {
      r.data.bytes.assign(bytes->begin(), bytes->end());
      list.push_back(std::move(r));
    }
  }
  const std::string what = "\"" + ToUtf8(link.key.path) + "\" " + std::to_string(link.key.stamp);
  // The records' bytes stay where they are for the store's life: a large mesh is read again from them.
  if (!list.empty()) it->second = meshes_.Add(list.front().data.bytes, what, pictures_.ScopeSlide());
  else device_.GetLog().Problem("mesh " + what + ": neither the module nor the document has it");
  return it->second;
}

// Only meshes found in a module are cached by id; a record's own bytes give a new mesh on each
// call.
std::shared_ptr<const gfx::Mesh> ResourceStore::MeshFor(const DS_ResData& r) {
  if (auto it = meshById_.find(r.id); it != meshById_.end()) {
    meshes_.Use(it->second.get(), pictures_.ScopeSlide());
    return it->second;
  }
  if (auto bytes = modules_ ? modules_(r.module, kDdsType, r.id) : std::nullopt)
    return meshById_[r.id] = meshes_.Add(*bytes, ToUtf8(r.module) + " " + std::to_string(r.id), pictures_.ScopeSlide());
  // Not from a module: from the record's bytes, not shared. The record is its
  // object's, so the store keeps its own copy of a file it may read again.
  std::span<const uint8_t> bytes = r.data.bytes;
  // At or above kSlideMeshBytes, the bytes are copied into meshFiles_; growing that outer vector
  // moves the inner buffers without copying them, so earlier spans stay valid. Smaller files are
  // read straight from the caller's record.
  if (bytes.size() >= kSlideMeshBytes) bytes = meshFiles_.emplace_back(r.data.bytes.begin(), r.data.bytes.end());
  return meshes_.Add(bytes, "\"" + ToUtf8(r.data.name) + "\"", pictures_.ScopeSlide());
}

// The transparent comparator lets a string_view search the map without building a string; a null
// effect is cached too, so a failing build is logged once.
std::shared_ptr<gfx::Effect> ResourceStore::Program(std::string_view name) {
  if (name.empty()) return nullptr;
  auto it = programs_.find(name);
  if (it != programs_.end()) return it->second;
  std::string error;
  auto effect = device_.CreateEffect(gfx::BuiltinEffectSource(name), &error);
  if (!effect) device_.GetLog().Problem("effect program \"" + std::string(name) + "\": " + error);
  return programs_.emplace(std::string(name), effect).first->second;  // a failed program stays failed
}

std::shared_ptr<gfx::Effect> ResourceStore::Effect(const DS_FileLink3& link) {
  // Effect code is ours: the key's resource id picks the program, whatever
  // bytes a document carries for it.
  return Program(link.key.IsModule() ? EffectProgramFor(uint32_t(link.key.stamp)) : std::string_view());
}

std::shared_ptr<gfx::Effect> ResourceStore::Effect(const DS_FileLink3& link, std::string_view defaultProgram) {
  // A program is returned when one answers the link, or when there is no default to fall back to.
  if (auto ours = Effect(link); ours || defaultProgram.empty()) return ours;
  // An object that names no effect simply gets its class's own program; only a
  // named effect we cannot honour is worth a line.
  if (!link.key.path.empty())
    device_.GetLog().Problem("effect \"" + ToUtf8(link.key.path) + "\" " + std::to_string(link.key.stamp) +
                             " is not one of ours; drawing with the program \"" + std::string(defaultProgram) + "\"");
  return Program(defaultProgram);
}

// The old font is erased first, so it leaves the map even when the new one fails; font.size is
// truncated to int.
std::shared_ptr<gfx::Font> ResourceStore::Font(const Guid& entry, const FontMediaParam& font) {
  fonts_.erase(entry);
  gfx::FontDesc desc;
  desc.face = ToUtf8(font.face);
  desc.height = int(font.size);
  desc.weight = font.weight;
  desc.italic = font.italic != 0;
  std::string error;
  std::shared_ptr<gfx::Font> f = gfx::Font::Create(desc, &error);
  if (f) fonts_[entry] = f;
  else device_.GetLog().Problem("font \"" + desc.face + "\": " + error);
  return f;
}

// A new render target is made on every call. If it or the source picture is missing, it is
// returned undrawn.
void ResourceStore::FillSurface(const Guid& guid, std::shared_ptr<gfx::Texture>& surface) {
  gfx::TextureDesc desc;
  desc.width = desc.height = kSurfaceSize;
  desc.usage = gfx::Usage::RenderTarget;
  surface = device_.CreateTexture(desc);
  std::shared_ptr<gfx::Texture> picture;
  if (auto set = guidTextures_.find(guid); set != guidTextures_.end()) {
    picture = set->second;
  } else if (std::optional<size_t> made = GuidPicture(guid)) {
    pictures_.MakeNow(*made);  // drawn from now, whichever slide is shown
    picture = pictures_.Texture(*made);
  }
  if (!surface || !picture) return;
  // Copy the GUID picture into the surface, scaled with linear filtering.
  gfx::Texture* saved = device_.GetRenderTarget();
  device_.SetRenderTarget(surface.get());
  gfx::RenderStates states = device_.States();
  gfx::SamplerState sampler = device_.Sampler(0);
  gfx::StageState stage = device_.Stage(0);
  device_.States().alphaBlend = false;
  device_.Sampler(0).minFilter = device_.Sampler(0).magFilter = gfx::Filter::Linear;
  device_.Sampler(0).addressU = device_.Sampler(0).addressV = gfx::Address::Clamp;
  device_.Stage(0).colorOp = device_.Stage(0).alphaOp = gfx::TextureOp::SelectArg1;
  device_.Stage(0).colorArg1 = device_.Stage(0).alphaArg1 = gfx::TextureArg::Texture;
  struct V {
    float x, y, z, rhw, u, v;
  };
  // Pre-transformed vertices are shifted by half a pixel so that texel centres meet pixel centres:
  // corners run from -0.5 to 511.5, and UVs from 0 to 1 scale the whole picture over the 512
  // pixels. The strip order is top left, top right, bottom left, bottom right.
  const float e = kSurfaceSize - 0.5f;
  const V quad[4] = {{-0.5f, -0.5f, 0, 1, 0, 0}, {e, -0.5f, 0, 1, 1, 0}, {-0.5f, e, 0, 1, 0, 1}, {e, e, 0, 1, 1, 1}};
  device_.SetTexture(0, picture.get());
  device_.SetFvf(gfx::kFvfXyzRhw | gfx::kFvfTex1);
  device_.DrawPrimitiveUP(gfx::Primitive::TriangleStrip, 2, quad, sizeof(V));
  device_.SetTexture(0, nullptr);
  device_.States() = states;
  device_.Sampler(0) = sampler;
  device_.Stage(0) = stage;
  device_.SetRenderTarget(saved);
}

// Filled once per GUID; a null surface stays cached until OnResetDevice fills it again.
std::shared_ptr<gfx::Texture> ResourceStore::Surface(const Guid& guid) {
  auto [it, added] = surfaces_.try_emplace(guid);
  if (added) FillSurface(guid, it->second);
  return it->second;
}

void ResourceStore::OnLostDevice() {
  for (auto& [name, effect] : programs_)
    if (effect) effect->OnLostDevice();
  // Resetting only drops the store's reference; holders of an earlier pointer keep that object.
  for (auto& [guid, surface] : surfaces_) surface.reset();
}

void ResourceStore::OnResetDevice() {
  for (auto& [name, effect] : programs_)
    if (effect) effect->OnResetDevice();
  // Each surface is replaced by a new texture; holders of the old pointer do not see the refill.
  for (auto& [guid, surface] : surfaces_) FillSurface(guid, surface);
}

}  // namespace mirevale

// The document's resource store on the device: textures for picture links
// (document pictures, frame sequences, module pictures), raw data and GUID
// pictures, with the shared cache of module and file pictures.
#pragma once

#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <span>
#include <vector>

#include "archive/pe_reader.h"
#include "params/res_manager.h"
#include "store/effect_programs.h"
#include "store/mesh_set.h"
#include "store/picture_set.h"

namespace mirevale {

namespace gfx {
class Device;
class Effect;
class Font;
class Texture;
struct Mesh;
}  // namespace gfx

class FontMediaParam;
struct DS_GuidRes;

struct TextureArray {
  std::vector<std::shared_ptr<gfx::Texture>> textures;  // one per frame; an entry may be empty
  std::vector<float> frameTimes;                        // seconds per frame, for sequences
  // Of the last texture made for the array: the source picture's size.
  uint32_t width = 0, height = 0;
  float aspect = 1;  // height / width
};

// Finds resource (type, id) of a module by name; nullopt when there is none.
using ModuleLookup =
    std::function<std::optional<std::span<const uint8_t>>(std::u16string_view module, const ResourceId& type, uint32_t id)>;

// Decoded texels the pictures holding texels at once (those of the slide shown
// and the next one, and those used outside any slide) may take together:
// 128 Mi (512 MiB as ARGB), some sixty full-HD pictures.
inline constexpr uint64_t kDocumentTexelBudget = uint64_t(128) << 20;

class ResourceStore {
 public:
  ResourceStore(gfx::Device& device, ModuleLookup modules, uint64_t texelBudget = kDocumentTexelBudget);
  ~ResourceStore();

  // Takes the document's sections: keeps its pictures, GUID pictures, frame
  // times and raw data. The picture and GUID sections are emptied (their bytes
  // now live here); pictures are decoded when a slide needs them.
  void Load(DS_DocResManager& stored);

  // The textures of a picture link, made once per key, without texels until
  // a slide that uses them is shown or next (PictureSet); asked for outside
  // any slide, with texels at once. A picture that does not fit in the texel
  // budget beside the others shown, or does not decode, is left without
  // texels (drawn as missing) and said so once in the device's log; one whose
  // header is not a picture's gets no texture.
  const TextureArray& Textures(const DS_FileLink3& link);
  // The frames and frame times of an animated picture: resource `stamp` of type
  // "DDS" of the link's module, read as a frame archive (frame_archive.h), made
  // once per key. Without such an archive (the built-in pack has none) the
  // ordinary picture of the link, said once in the log.
  const TextureArray& AnimatedTextures(const DS_FileLink3& link);
  // The first data record of a link, loaded from its module when needed; null
  // when there is none.
  const DS_ResData* RawData(const DS_FileLink3& link);
  std::shared_ptr<gfx::Texture> GuidTexture(const Guid& guid);
  void SetGuidTexture(const Guid& guid, std::shared_ptr<gfx::Texture> texture);

  // The mesh of a link (document data, else resource `stamp` of its module);
  // null when there is none or it does not load. Shared by all who ask; a
  // large one has its buffers only while a slide that uses it is shown or next
  // (MeshSet).
  std::shared_ptr<const gfx::Mesh> Mesh(const DS_FileLink3& link);
  // The mesh of a resource record, shared by resource id.
  std::shared_ptr<const gfx::Mesh> MeshFor(const DS_ResData& record);
  // Our effect program for a link's key; null when no program answers it.
  std::shared_ptr<gfx::Effect> Effect(const DS_FileLink3& link);
  // As above, but a link no program of ours answers (compiled bytes of a
  // document, an unknown id, no link at all) gets `defaultProgram`, the class's
  // own; that is logged once per link.
  std::shared_ptr<gfx::Effect> Effect(const DS_FileLink3& link, std::string_view defaultProgram);
  // The instance of one of our programs by name, shared by all its users; null
  // when there is no such program or it does not build.
  std::shared_ptr<gfx::Effect> Program(std::string_view name);
  // A new font for a GUID entry (the one kept before under it is released).
  std::shared_ptr<gfx::Font> Font(const Guid& entry, const FontMediaParam& font);
  // A 512 x 512 render target for a GUID, holding its GUID picture.
  std::shared_ptr<gfx::Texture> Surface(const Guid& guid);

  // Device events: effects follow the device; surfaces are made again and
  // refilled from their GUID pictures.
  void OnLostDevice();
  void OnResetDevice();

  // [SECTION] Pictures and slides
  // Pictures asked for while a scope is open belong to that slide (an index
  // into the show); the slide show opens one around each slide's work.
  class SlideScope : public PictureSet::SlideScope {
   public:
    SlideScope(ResourceStore* store, int slide) : PictureSet::SlideScope(store ? &store->pictures_ : nullptr, slide) {}
  };
  // Slide `current` is shown and `next` follows: see PictureSet::Show.
  void ShowSlides(int current, int next) {
    pictures_.Show(current, next);
    meshes_.Show(current, next);
  }
  // A picture's texels are about to be read (copied into another texture):
  // made now if the store made it, whichever slide is shown.
  void ReadingNow(const gfx::Texture* picture) { pictures_.MakeNow(picture); }
  // Once a frame: pictures decoded ahead reach the device.
  void Pump() { pictures_.Pump(); }
  // Nothing decoded ahead is in flight (PictureSet::Settled).
  bool PicturesSettled() const { return pictures_.Settled(); }

  gfx::Device& device() { return device_; }
  // Texels of the pictures that hold texels now (or are being decoded for
  // it), against the budget.
  uint64_t residentTexels() const { return pictures_.residentTexels(); }
  // Meshes with device buffers now.
  size_t residentMeshes() const { return meshes_.Resident(); }

 private:
  struct Picture {
    std::optional<size_t> index;  // in pictures_; none: nothing to show
    uint32_t width = 0, height = 0;
    float aspect = 1;
  };
  Picture CreateTexture(const DS_ResData& record);
  void FillSurface(const Guid& guid, std::shared_ptr<gfx::Texture>& surface);
  // A picture of file bytes that live as long as the store; `what` names it in messages.
  Picture FromBytes(std::span<const uint8_t> bytes, const std::string& what);
  void Record(TextureArray& a, size_t index, const Picture& p);
  // The key's pictures are used by the slide in scope.
  void Use(const DS_ResKey& key);
  // The picture of a GUID entry, made on first request; none without one.
  std::optional<size_t> GuidPicture(const Guid& guid);

  gfx::Device& device_;
  ModuleLookup modules_;
  std::map<DS_ResKey, TextureArray> arrays_;
  std::map<DS_ResKey, std::vector<DS_ResData>> data_;
  std::map<DS_ResKey, std::vector<float>> frameTimes_;
  std::map<Guid, std::shared_ptr<gfx::Texture>> guidTextures_;  // set by assignment
  std::set<DS_ResKey> unmade_;                         // document pictures not asked for yet
  std::map<Guid, std::vector<uint8_t>> guidPictures_;  // GUID pictures' files
  std::map<Guid, size_t> guidMade_;                    // GUID pictures asked for: in pictures_
  std::map<DS_ResKey, std::vector<size_t>> keyPictures_;  // the pictures of a key's texture array
  // Picture files the document names but does not carry, read once.
  std::map<ds_string, std::vector<uint8_t>> fileBytes_;
  // The shared cache: module pictures by (module, id), file pictures by path.
  std::map<std::pair<ds_string, uint32_t>, Picture> moduleCache_;
  std::map<ds_string, Picture> fileCache_;
  std::map<DS_ResKey, std::shared_ptr<gfx::Mesh>> meshByKey_;
  std::map<uint32_t, std::shared_ptr<gfx::Mesh>> meshById_;
  // Mesh files of records that do not live as long as the store, kept for
  // reading them again.
  std::vector<std::vector<uint8_t>> meshFiles_;
  MeshSet meshes_;
  std::map<std::string, std::shared_ptr<gfx::Effect>, std::less<>> programs_;
  std::map<Guid, std::shared_ptr<gfx::Font>> fonts_;
  std::map<Guid, std::shared_ptr<gfx::Texture>> surfaces_;
  // After every map whose bytes its decoder reads: destroyed (its thread
  // joined) before them.
  PictureSet pictures_;
};

// The name of our effect program for an effect resource id of
// "common_res.dll"; empty when there is none yet.
std::string_view EffectProgramFor(uint32_t id);

}  // namespace mirevale

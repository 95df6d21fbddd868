#include "app/gl_scene_host.h"

#include <cstdlib>
#include <malloc.h>

#include "app/player_log.h"
#include "app/wayland/exit_sentinel.h"
#include "demo/demo_document.h"
#include "gfx/gl_device.h"
#include "render/icon_overlay.h"
#include "render/render_host.h"
#include "scene/slide_show.h"
#include "sound/sdl_sound_device.h"

namespace mirevale::app {

namespace {

constexpr int kOwnMappingBytes = 256 << 10;

// Qt ends the process with exit() when the X server goes away, past every
// destructor on the stack: the music folder is removed at exit as well.
void RemoveAtExit(const std::filesystem::path& dir) {
  static std::filesystem::path folder;
  static bool registered = false;
  folder = dir;
  RemoveAfterExit(dir.string());  // also when Qt's Wayland platform ends the process with _exit()
  if (registered) return;
  registered = true;
  std::atexit([] {
    std::error_code ec;
    if (!folder.empty()) std::filesystem::remove_all(folder, ec);
  });
}

}  // namespace

GlSceneHost::GlSceneHost(std::string commonRes) : soundKeeper_(PlayerLog()), commonRes_(std::move(commonRes)) {}

GlSceneHost::~GlSceneHost() {
  icons_.reset();
  host_.reset();  // scene objects first, then the device they live on
  device_.reset();
  music_.reset();  // the scene's sounds went with it; the device goes last (with the keeper)
}

bool GlSceneHost::CreateDevice(std::unique_ptr<gfx::GlContext> context, int width, int height) {
  if (!context) return false;
  // Software GL keeps every texture and target on our heap. glibc lifts its mmap
  // threshold after the first large free (a decoded picture); large blocks then
  // come from inside the heap, dirty and resident, instead of fresh mappings whose
  // untouched pages cost nothing and which are returned when freed. Fixed here.
  mallopt(M_MMAP_THRESHOLD, kOwnMappingBytes);
  std::string error;
  device_ = gfx::CreateGlDevice(std::move(context), width, height, &error, gfx::Format::X8R8G8B8, &PlayerLog());
  if (!device_) {
    Say(gfx::LogLevel::Error, error);
    return false;
  }
  StartSound();
  host_ = std::make_unique<RenderHost>(*device_);
  host_->context().sound = sound_;  // the scene's sound objects play on it
  host_->SetPicturePosition(picturePosition_);
  icons_ = std::make_unique<IconOverlay>(*device_);
  return true;
}

// The back buffer keeps its size; a resized ordinary window shows it scaled.
void GlSceneHost::Resize(int width, int height) {
  if (!device_ || (device_->BackBufferWidth() == width && device_->BackBufferHeight() == height)) return;
  if (!gfx::ResizeGlDevice(*device_, width, height)) {
    Say(gfx::LogLevel::Warning, "cannot resize the drawing to " + std::to_string(width) + "x" + std::to_string(height) +
                     "; it is shown scaled");
    return;
  }
  if (host_) host_->Resize(width, height);
  changed_ = true;
}

void GlSceneHost::Load(std::span<const uint8_t> document) {
  if (document.empty()) document = DemoDocument();
  host_->Load(document, [this](std::u16string_view name, const ResourceId& type, uint32_t id) {
    return modules_.Find(name, type, id, &device_->GetLog());
  });
  StartMusic();
}

// --common-res wins over a common_res.dll beside the document.
void GlSceneHost::SetDocumentPath(const std::string& path) {
  std::optional<std::filesystem::path> dll;
  if (!commonRes_.empty()) dll = commonRes_;
  else if (!path.empty()) dll = CommonResBeside(path);
  std::string error;
  if (dll && !modules_.SetCommonResPath(*dll, &error))
    Say(gfx::LogLevel::Warning, error + " (using the built-in resources)");
}

bool GlSceneHost::HasScene() const { return host_ && host_->HasScene(); }

void GlSceneHost::Destroy() {
  if (music_) music_->Stop();
  if (host_) host_->Destroy();
}

void GlSceneHost::FrameMove(double time, double) {
  if (host_) host_->FrameMove(time);
  soundKeeper_.Poll(time);
  if (music_) music_->Poll();
}

bool GlSceneHost::FrameUnchanged() const { return !changed_ && host_ && host_->FrameUnchanged(); }

void GlSceneHost::Render() {
  if (!host_) return;
  changed_ = false;
  host_->Render();
  if (ownIcons_) icons_->Draw(iconFilter_);
  device_->Present();
}

void GlSceneHost::PresentAgain() {
  if (device_) device_->Present();
}

void GlSceneHost::SetFrameShownAgain(bool again) {
  if (again != shownAgain_) changed_ = true;  // drawn elsewhere from now on: draw it there
  shownAgain_ = again;
}

void GlSceneHost::SetIconPicture(const uint32_t* argb, int width, int height, int pitch) {
  changed_ = true;
  if (icons_) icons_->Upload(argb, width, height, pitch);
}

bool GlSceneHost::IconPictureNeeded() const { return icons_ && icons_->NeedsPicture(); }

bool GlSceneHost::DeviceLost() { return device_ && device_->IsLost(); }

bool GlSceneHost::ResetDevice() { return device_ && device_->Reset(); }

void GlSceneHost::SetPicturePosition(int mode) {
  picturePosition_ = mode;
  if (host_) host_->SetPicturePosition(mode);
}

// Without an audio output the scene plays silently (the keeper says so) and
// its sounds are there as soon as an output is.
void GlSceneHost::StartSound() {
  if (sound_) return;
  sound_ = &soundKeeper_.Open();
  music_ = std::make_unique<MusicPlayer>(*sound_);
}

void GlSceneHost::StartMusic() {
  DS_SlideShow_Light* show = host_ ? host_->slideShow() : nullptr;
  if (!music_ || !show || show->musicFiles.empty()) return;
  const std::filesystem::path& dir = musicDir_.Path();
  if (dir.empty()) {
    Say(gfx::LogLevel::Warning, "no private folder for the music files (the music stays silent)");
    return;
  }
  RemoveAtExit(dir);
  music_->Start(show->musicFiles, dir);
}

void GlSceneHost::ApplySound(int volume, bool mute) {
  if (!sound_) return;
  sound_->SetMasterVolume(MasterVolumeLevel(volume, mute));
  sound_->SetMusicVolume(MusicVolumeLevel(volume, mute));
}

void GlSceneHost::SetSoundPaused(bool paused) {
  if (!sound_) return;
  if (paused) sound_->Pause();
  else sound_->Resume();
}

SlidePosition GlSceneHost::CurrentSlide() const {
  DS_SlideShow_Light* show = host_ ? host_->slideShow() : nullptr;
  if (!show) return {};
  SlidePosition p{0, int(show->slides.size())};
  for (size_t i = 0; i < show->slides.size(); ++i)
    if (show->slides[i].get() == show->CurrentSlide()) p.index = int(i);
  return p;
}

}  // namespace mirevale::app

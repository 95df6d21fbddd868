// Registers this folder's stored classes.
#include "sound/register.h"

#include "sound/wav_constructor.h"

namespace mirevale {

void AddSoundClasses(std::vector<RegistryEntry>& out) { out.push_back(Entry<DS_WAV_Constructor>(Family::Constructor)); }

}  // namespace mirevale

#include "tools/recomp/translation.h"

namespace kbx2recomp::recomp {

Translation TranslateZ80(const Image& image, const std::vector<uint32_t>& entries) { return {}; }

}  // namespace kbx2recomp::recomp

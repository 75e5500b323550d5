#include "ImageSource.h"

#include "eng/FileUtils.h"

namespace eng::ui::detail {

bool imageSize(const std::string& name, TextureResType type, Size& out) {
    if (type == TextureResType::PLIST) return false;
    auto bytes = FileUtils::getInstance()->getDataFromFile(name);
    static const uint8_t kSignature[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    if (bytes.size() < 24) return false;
    for (int i = 0; i < 8; ++i)
        if (bytes[i] != kSignature[i]) return false;
    auto be32 = [&](size_t at) {
        return (uint32_t(bytes[at]) << 24) | (uint32_t(bytes[at + 1]) << 16) |
               (uint32_t(bytes[at + 2]) << 8) | uint32_t(bytes[at + 3]);
    };
    out = Size(static_cast<float>(be32(16)), static_cast<float>(be32(20)));
    return true;
}

}  // namespace eng::ui::detail

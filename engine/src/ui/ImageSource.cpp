/*
 * Measures images for the widgets through the engine's shared caches and registers frame lists
 * there.
 */
#include "ImageSource.h"

#include "eng/Sprite.h"
#include "eng/Texture.h"

namespace eng::ui::detail {

bool imageSize(const std::string& name, TextureResType type, Size& out) {
    if (type == TextureResType::PLIST) {
        SpriteFrame* frame = SpriteFrameCache::getInstance()->getSpriteFrameByName(name);
        if (!frame) return false;
        // A frame without an original size falls back to its rect. When an original size is set it
        // wins, whatever the rect measures.
        out = frame->getOriginalSize() == Size() ? frame->getRect().size : frame->getOriginalSize();
        return true;
    }
    Texture2D* texture = TextureCache::getInstance()->addImage(name);
    // The caller's size stays as it was on failure, so callers reset it beforehand.
    if (!texture) return false;
    out = texture->getContentSize();
    return true;
}

void loadFrameList(const std::string& plist) {
    if (!plist.empty()) SpriteFrameCache::getInstance()->addSpriteFramesWithFile(plist);
}

}  // namespace eng::ui::detail

#pragma once
// A sprite of a file or frame that is never null: an image that cannot be
// loaded gives an empty sprite, so a missing picture never takes a slot,
// sweep or portrait with it.

#include <string>

#include "eng/Sprite.h"

inline eng::Sprite* hudSprite(const std::string& file) {
    if (eng::Sprite* s = eng::Sprite::create(file)) return s;
    return eng::Sprite::create();
}

inline eng::Sprite* hudFrameSprite(const std::string& frame) {
    if (eng::Sprite* s = eng::Sprite::createWithSpriteFrameName(frame)) return s;
    return eng::Sprite::create();
}

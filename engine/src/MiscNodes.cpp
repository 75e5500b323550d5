/*
 * Holds several small node types and the action that animates one of them. ProgressTo drives a
 * ProgressTimer's percentage, ClippingNode passes life cycle calls on to its stencil, and DrawNode
 * only records shapes as commands. ParticleSystem reads its settings from a plist and then tracks
 * time alone, from emitting through the fade-out wait to finished. ParticleBatchNode ties a cached
 * texture to a capacity.
 */
#include <algorithm>

#include "eng/ClippingNode.h"
#include "eng/DrawNode.h"
#include "eng/FileUtils.h"
#include "eng/Particle.h"
#include "eng/ProgressTimer.h"

namespace eng {

// --- ProgressTimer -------------------------------------------------------------------

ProgressTimer* ProgressTimer::create(Sprite* sprite) {
    if (!sprite) return nullptr;
    auto* p = createWithInit(new ProgressTimer());
    p->setAnchorPoint(Vec2(0.5f, 0.5f));
    p->setSprite(sprite);
    return p;
}

void ProgressTimer::setSprite(Sprite* sprite) {
    sprite_ = sprite;
    // Null keeps the content size taken from the former sprite.
    if (sprite) setContentSize(sprite->getContentSize());
}

void ProgressTimer::setPercentage(float p) {
    percentage_ = std::clamp(p, 0.f, 100.f);
}

ProgressTo* ProgressTo::create(float duration, float percent) {
    return autoreleased(new ProgressTo(duration, percent));
}

void ProgressTo::startWithTarget(Node* target) {
    ActionInterval::startWithTarget(target);
    // The start value is read here and not in create, so the action continues from whatever
    // percentage the timer shows when it starts. Targets of another type are ignored here and in
    // update.
    if (auto* p = dynamic_cast<ProgressTimer*>(target)) from_ = p->getPercentage();
}

void ProgressTo::update(float t) {
    // Linear blend: from 20 to 80 at t = 0.5 gives 20 + 60 * 0.5 = 50. A t outside 0 to 1 may
    // overshoot, and setPercentage then clamps the result to 0 to 100.
    if (auto* p = dynamic_cast<ProgressTimer*>(target_)) p->setPercentage(from_ + (to_ - from_) * t);
}

// --- ClippingNode -----------------------------------------------------------------------

ClippingNode* ClippingNode::create() {
    return createWithInit(new ClippingNode());
}

ClippingNode* ClippingNode::create(Node* stencil) {
    auto* c = create();
    c->setStencil(stencil);
    return c;
}

void ClippingNode::onEnter() {
    Node::onEnter();
    // Node::onEnter walks the child list only, so the stencil gets its call here. The isRunning
    // check keeps it from entering twice.
    if (stencil_ && !stencil_->isRunning()) stencil_->onEnter();
}

void ClippingNode::onExit() {
    if (stencil_ && stencil_->isRunning()) stencil_->onExit();
    Node::onExit();
}

void ClippingNode::cleanup() {
    if (stencil_) stencil_->cleanup();
    Node::cleanup();
}

// --- DrawNode -----------------------------------------------------------------------------

DrawNode* DrawNode::create() {
    return createWithInit(new DrawNode());
}

void DrawNode::drawPoly(const Vec2* points, unsigned count, bool closed, const Color4B& color) {
    // The points are copied, so the caller may reuse the array at once. The line width is also
    // taken now, and changing lineWidth_ later leaves recorded commands as they are.
    Command c{Command::Kind::POLY, std::vector<Vec2>(points, points + count), closed, color, Color4B(),
              lineWidth_};
    commands_.push_back(std::move(c));
}

void DrawNode::drawPolygon(const Vec2* points, int count, const Color4B& fill, float borderWidth,
                           const Color4B& border) {
    Command c{Command::Kind::POLYGON,
              std::vector<Vec2>(points, points + std::max(count, 0)),
              true,
              border,
              fill,
              borderWidth};
    commands_.push_back(std::move(c));
}

void DrawNode::drawLine(const Vec2& from, const Vec2& to, const Color4B& color) {
    commands_.push_back({Command::Kind::LINE, {from, to}, false, color, Color4B(), lineWidth_});
}

void DrawNode::drawRect(const Vec2& origin, const Vec2& dest, const Color4B& color) {
    commands_.push_back({Command::Kind::RECT, {origin, dest}, true, color, Color4B(), lineWidth_});
}

void DrawNode::drawDot(const Vec2& pos, float radius, const Color4B& color) {
    Command c{Command::Kind::DOT, {pos}, false, color, color, lineWidth_};
    c.radius = radius;
    commands_.push_back(std::move(c));
}

// --- ParticleSystem ------------------------------------------------------------------------

ParticleSystem* ParticleSystem::create(const std::string& plistFile) {
    auto* p = new ParticleSystem();
    return autoreleasedIf(p, p->initWithFile(plistFile));
}

bool ParticleSystem::initWithFile(const std::string& plistFile) {
    auto doc = readPlistFile(plistFile);
    // A file that cannot be read and one whose top value is not a dictionary both fail before any
    // setting is touched.
    if (!doc || doc->type != PlistValue::Type::DICT || !Node::init()) return false;
    settings_ = std::move(*doc);
    file_ = plistFile;
    // Gives def for a missing key and also for a string that does not start with a number.
    auto num = [this](const char* key, double def) {
        const PlistValue* v = settings_.get(key);
        return v ? float(v->asDouble(def)) : float(def);
    };
    duration_ = num("duration", DURATION_INFINITY);
    // update tests for the endless case by equality, so each negative duration has to be folded
    // onto the one constant.
    if (duration_ < 0.f) duration_ = DURATION_INFINITY;
    life_ = std::max(0.f, num("particleLifespan", 0.0));
    lifeVar_ = std::max(0.f, num("particleLifespanVariance", 0.0));
    // Clamped before the cast so that the enum holds 0 to 2; a 7 in the file becomes 2.
    positionType_ = static_cast<PositionType>(std::clamp(int(num("positionType", 0.0)), 0, 2));
    // 770/1 (src alpha, one) is the additive blend of atlas tools.
    additive_ = int(num("blendFuncDestination", 0.0)) == 1;
    if (const PlistValue* t = settings_.get("textureFileName")) textureFile_ = t->asString();
    setAnchorPoint(Vec2(0.5f, 0.5f));
    scheduleUpdate();
    return true;
}

void ParticleSystem::stopSystem() {
    // A second stop must not reset sinceStop_, or the wait for the last particles would start
    // over.
    if (!active_) return;
    active_ = false;
    sinceStop_ = 0.f;
}

void ParticleSystem::resetSystem() {
    active_ = true;
    finished_ = false;
    elapsed_ = 0.f;
    sinceStop_ = 0.f;
}

// Counts emission time first, then the time since emission ended. With duration 2, lifespan 1 and
// variance 0.5, a step reaching 2.1 stops emission with sinceStop_ at 0.1, and the system finishes
// once sinceStop_ reaches 1.5, the longest a particle can live.
void ParticleSystem::update(float dt) {
    if (finished_) return;
    if (active_) {
        elapsed_ += dt;
        if (duration_ != DURATION_INFINITY && elapsed_ >= duration_) {
            active_ = false;
            // The part of the step beyond the duration already counts towards the wait, so a long
            // frame does not delay the finish.
            sinceStop_ = elapsed_ - duration_;
        } else {
            return;
        }
    } else {
        sinceStop_ += dt;
    }
    if (sinceStop_ >= life_ + lifeVar_) {
        finished_ = true;
        // This may drop the last reference to the system, so it has to stay the last thing update
        // does.
        if (autoRemove_) removeFromParent();
    }
}

// --- ParticleBatchNode ---------------------------------------------------------------------

ParticleBatchNode* ParticleBatchNode::create(const std::string& textureFile, int capacity) {
    Texture2D* t = TextureCache::getInstance()->addImage(textureFile);
    if (!t) return nullptr;
    auto* b = createWithInit(new ParticleBatchNode());
    b->texture_ = t;
    b->capacity_ = capacity;
    return b;
}

}  // namespace eng

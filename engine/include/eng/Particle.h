#pragma once
// Particle systems, headless: the system's settings from its ".plist" and
// its life time; no particles are simulated.
//
// Life: the system emits for "duration" seconds (-1 = without end). When
// emission ends (the duration ran out or stopSystem() was called) the last
// particles live on for particleLifespan + particleLifespanVariance; after
// that the system is finished and, with auto-remove on, it removes itself
// from its parent (with cleanup).

#include <string>

#include "eng/Node.h"
#include "eng/Plist.h"
#include "eng/Sprite.h"

namespace eng {

class ParticleSystem : public Node {
  public:
    enum class PositionType { FREE, RELATIVE, GROUPED };
    static constexpr float DURATION_INFINITY = -1.f;

    /// nullptr when the plist is missing or malformed.
    static ParticleSystem* create(const std::string& plistFile);
    bool initWithFile(const std::string& plistFile);

    const std::string& getFile() const { return file_; }
    float getDuration() const { return duration_; }
    void setDuration(float d) { duration_ = d; }
    float getLife() const { return life_; }
    float getLifeVar() const { return lifeVar_; }
    void setAutoRemoveOnFinish(bool v) { autoRemove_ = v; }
    bool isAutoRemoveOnFinish() const { return autoRemove_; }
    void setPositionType(PositionType t) { positionType_ = t; }
    PositionType getPositionType() const { return positionType_; }
    void setBlendAdditive(bool v) { additive_ = v; }
    bool isBlendAdditive() const { return additive_; }
    const std::string& getTextureFile() const { return textureFile_; }
    const PlistValue& getSettings() const { return settings_; }

    bool isActive() const { return active_; }
    /// True once emission has ended and the last particles are gone.
    bool isFinished() const { return finished_; }
    void stopSystem();
    void resetSystem();

    void update(float dt) override;

  protected:
    ParticleSystem() = default;

  private:
    std::string file_;
    std::string textureFile_;
    PlistValue settings_;
    float duration_ = DURATION_INFINITY;
    float life_ = 0.f, lifeVar_ = 0.f;
    float elapsed_ = 0.f;
    float sinceStop_ = 0.f;
    bool active_ = true;
    bool finished_ = false;
    bool autoRemove_ = false;
    bool additive_ = false;
    PositionType positionType_ = PositionType::FREE;
};

/// Same thing under the name most code uses.
using ParticleSystemQuad = ParticleSystem;

/// Batch node of particle systems sharing one texture.
class ParticleBatchNode : public Node {
  public:
    /// nullptr when the texture cannot be loaded.
    static ParticleBatchNode* create(const std::string& textureFile, int capacity = 500);
    Texture2D* getTexture() const { return texture_.get(); }
    int getCapacity() const { return capacity_; }

  protected:
    ParticleBatchNode() = default;

  private:
    RefPtr<Texture2D> texture_;
    int capacity_ = 500;
};

}  // namespace eng

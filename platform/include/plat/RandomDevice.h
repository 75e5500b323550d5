#pragma once
// The system random device. The game reads one 32-bit value from it per
// random draw to seed a fresh generator. The device is reached through
// one process-wide source that a host or a test can replace by a seeded,
// deterministic one; all sources are safe to use from several threads.

#include <cstdint>
#include <memory>
#include <mutex>
#include <random>
#include <string>
#include <vector>

namespace plat {

class RandomDevice {
  public:
    virtual ~RandomDevice() = default;
    /// One 32-bit value. `token` names the device to open ("default").
    virtual std::uint32_t draw(const std::string& token) = 0;
};

/// The operating system's device. Each thread opens it on its first draw and
/// keeps it open for the draws after (a draw with another token reopens it).
class SystemRandomDevice : public RandomDevice {
  public:
    std::uint32_t draw(const std::string& token) override;
};

/// A deterministic device: the same seed gives the same stream of values.
class SeededRandomDevice : public RandomDevice {
  public:
    explicit SeededRandomDevice(std::uint64_t seed);
    std::uint32_t draw(const std::string& token) override;
    /// Number of values drawn so far.
    std::uint64_t draws() const;

  private:
    mutable std::mutex mutex_;
    std::uint64_t state_;
    std::uint64_t draws_ = 0;
};

/// A device that returns the given values in order and then starts over
/// (tests that need exact seeds). An empty list always returns 0.
class SequenceRandomDevice : public RandomDevice {
  public:
    explicit SequenceRandomDevice(std::vector<std::uint32_t> values);
    std::uint32_t draw(const std::string& token) override;
    std::uint64_t draws() const;

  private:
    mutable std::mutex mutex_;
    std::vector<std::uint32_t> values_;
    std::size_t next_ = 0;
    std::uint64_t draws_ = 0;
};

/// Replaces the process-wide device; null restores the system device.
void setRandomDevice(std::shared_ptr<RandomDevice> device);
/// The device in use (never null).
std::shared_ptr<RandomDevice> randomDevice();
/// One value from the device in use.
std::uint32_t drawRandomDevice(const std::string& token = "default");

/// Installs a device for the lifetime of the object and restores the
/// previous one after (tests).
class ScopedRandomDevice {
  public:
    explicit ScopedRandomDevice(std::shared_ptr<RandomDevice> device);
    ~ScopedRandomDevice();
    ScopedRandomDevice(const ScopedRandomDevice&) = delete;
    ScopedRandomDevice& operator=(const ScopedRandomDevice&) = delete;

  private:
    std::shared_ptr<RandomDevice> previous_;
};

}  // namespace plat

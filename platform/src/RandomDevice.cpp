/*
 * Gives the process one replaceable source of 32-bit random draws. A draw copies the shared
 * pointer to the current source under a mutex and draws with that mutex released, so a source
 * swapped out mid-draw lives until the draw ends. The system source reads std::random_device,
 * while the seeded and listed sources give repeatable draws and count them under their own mutex.
 */
#include "plat/RandomDevice.h"

namespace plat {

namespace {

std::mutex& sourceMutex() {
    static std::mutex m;
    return m;
}

// Callers hold sourceMutex() while they read or assign this pointer, which is non-null from its
// first use on.
std::shared_ptr<RandomDevice>& source() {
    static std::shared_ptr<RandomDevice> s = std::make_shared<SystemRandomDevice>();
    return s;
}

// SplitMix64: a small, well-mixed stream from a 64-bit seed.
std::uint64_t splitMix64(std::uint64_t& state) {
    // Only this addition changes the state, so the n-th output depends on nothing but the seed and
    // n.
    std::uint64_t z = (state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

}  // namespace

std::uint32_t SystemRandomDevice::draw(const std::string& token) {
    // Each thread keeps its own device open (a std::random_device is not
    // promised to be safe across threads) and reopens it only when a draw
    // names another token.
    thread_local std::unique_ptr<std::random_device> device;
    thread_local std::string openToken;
    if (!device || openToken != token) {
        // If opening the new device throws, the pointer stays null and the next draw opens again,
        // whatever openToken still holds.
        device.reset();
        device = std::make_unique<std::random_device>(token);
        openToken = token;
    }
    return static_cast<std::uint32_t>((*device)());
}

SeededRandomDevice::SeededRandomDevice(std::uint64_t seed) : state_(seed) {}

std::uint32_t SeededRandomDevice::draw(const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++draws_;
    return static_cast<std::uint32_t>(splitMix64(state_) >> 32);
}

std::uint64_t SeededRandomDevice::draws() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return draws_;
}

SequenceRandomDevice::SequenceRandomDevice(std::vector<std::uint32_t> values) : values_(std::move(values)) {}

std::uint32_t SequenceRandomDevice::draw(const std::string&) {
    std::lock_guard<std::mutex> lock(mutex_);
    ++draws_;
    // An empty list yields 0 but still counts the draw; returning here also keeps the modulo below
    // from dividing by zero.
    if (values_.empty()) return 0;
    std::uint32_t v = values_[next_];
    next_ = (next_ + 1) % values_.size();
    return v;
}

std::uint64_t SequenceRandomDevice::draws() const {
    std::lock_guard<std::mutex> lock(mutex_);
    return draws_;
}

void setRandomDevice(std::shared_ptr<RandomDevice> device) {
    if (!device) device = std::make_shared<SystemRandomDevice>();
    std::lock_guard<std::mutex> lock(sourceMutex());
    source() = std::move(device);
}

std::shared_ptr<RandomDevice> randomDevice() {
    std::lock_guard<std::mutex> lock(sourceMutex());
    return source();
}

std::uint32_t drawRandomDevice(const std::string& token) {
    return randomDevice()->draw(token);
}

// The initialiser saves the current source before the body replaces it, so nested scopes must end
// in reverse order.
ScopedRandomDevice::ScopedRandomDevice(std::shared_ptr<RandomDevice> device) : previous_(randomDevice()) {
    setRandomDevice(std::move(device));
}

ScopedRandomDevice::~ScopedRandomDevice() {
    setRandomDevice(std::move(previous_));
}

}  // namespace plat
